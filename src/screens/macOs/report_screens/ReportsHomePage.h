#pragma once

#include "AccountContext.h"

#include <QWidget>

// The reports page: the business's web reports open in the browser.
class ReportsHomePage : public QWidget
{
    Q_OBJECT
public:
    explicit ReportsHomePage(const AccountContext &context, QWidget *parent = nullptr);

private:
    QWidget *buildTitleBar();
    QWidget *buildBody();
    void openAddress(const QString &address);

    AccountContext m_context;
};
