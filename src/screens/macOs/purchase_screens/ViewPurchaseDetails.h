#pragma once

#include "widgets/MainScreenFrame.h"

// "Purchase Details". Shows what it was opened with until its own screen is built.
class ViewPurchaseDetails : public MainScreenFrame
{
    Q_OBJECT
public:
    ViewPurchaseDetails(const AccountContext &context, const QString &idpo_SID, const QString &vendorID, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }
    QString idpo_SID() const { return m_idpo_SID; }
    QString vendorID() const { return m_vendorID; }

private:
    AccountContext m_context;
    QString m_idpo_SID;
    QString m_vendorID;
};
