#pragma once

#include "AccountContext.h"

#include <QWidget>

// The account's dashboard. Placeholder until its own screen is built: it shows
// the AccountContext it was opened with.
class dashboardHome : public QWidget
{
    Q_OBJECT
public:
    explicit dashboardHome(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

private:
    AccountContext m_context;
};
