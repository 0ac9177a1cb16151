#include "SideNaviGation.h"

SideNaviGation::SideNaviGation(const AccountContext &context, QWidget *parent) : QWidget(parent), m_context(context) {}
