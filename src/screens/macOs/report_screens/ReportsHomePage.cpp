#include "ReportsHomePage.h"

ReportsHomePage::ReportsHomePage(const AccountContext &context, QWidget *parent) : QWidget(parent), m_context(context) {}
