#include "WindowsSettingsHome.h"

WindowsSettingsHome::WindowsSettingsHome(const AccountContext &context, QWidget *parent) : QWidget(parent), m_context(context) {}
