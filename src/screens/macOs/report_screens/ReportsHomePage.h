#pragma once

#include "AccountContext.h"

#include <QWidget>

// The reports screen. Placeholder until its own work lands.
class ReportsHomePage : public QWidget
{
    Q_OBJECT
public:
    explicit ReportsHomePage(const AccountContext &context, QWidget *parent = nullptr);

private:
    AccountContext m_context;
};
