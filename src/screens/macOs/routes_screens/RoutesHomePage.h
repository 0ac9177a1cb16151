#pragma once

#include "widgets/MainScreenFrame.h"

class QPushButton;

// The delivery-routes home: "List Routes" and "New Route", each built anew
// whenever its tab is shown. "Refresh" rebuilds both, starting again at
// "List Routes" with the routes read again from the server.
class RoutesHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit RoutesHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }
    QPushButton *refreshButton() const { return m_refresh; }

private:
    AccountContext m_context;
    QPushButton *m_refresh;
};
