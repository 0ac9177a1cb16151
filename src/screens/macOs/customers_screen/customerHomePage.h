#pragma once

#include "widgets/MainScreenFrame.h"

class QPushButton;
class QToolButton;

// The customers home: "List Customers" and "Disabled Customers", each built
// anew whenever its tab is shown; "Add Customer" pushes the add form, and the
// home refreshes when that form closes. A refresh selects "List Customers"
// again with an empty search, read again from the box.
class customerHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit customerHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

    void refresh();
    void addCustomer();
    QPushButton *addButton() const { return m_add; }
    QToolButton *refreshButton() const { return m_refresh; }

private:
    AccountContext m_context;
    QPushButton *m_add;
    QToolButton *m_refresh;
    bool m_watching = false;
    bool m_refreshOnReturn = false;
};
