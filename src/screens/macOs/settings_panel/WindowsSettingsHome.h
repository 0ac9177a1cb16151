#pragma once

#include "AccountContext.h"

#include <QWidget>

// The settings screen. Placeholder until its own work lands.
class WindowsSettingsHome : public QWidget
{
    Q_OBJECT
public:
    explicit WindowsSettingsHome(const AccountContext &context, QWidget *parent = nullptr);

private:
    AccountContext m_context;
};
