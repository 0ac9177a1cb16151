#pragma once

#include "widgets/MainScreenFrame.h"

// "Invoice Details". Shows what it was opened with until its own screen is built.
class ViewInvoiceDetails : public MainScreenFrame
{
    Q_OBJECT
public:
    ViewInvoiceDetails(const AccountContext &context, const QString &invID_SID, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }
    QString invID_SID() const { return m_invID_SID; }

private:
    AccountContext m_context;
    QString m_invID_SID;
};
