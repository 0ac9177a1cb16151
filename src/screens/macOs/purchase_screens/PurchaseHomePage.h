#pragma once

#include "VendorSelectorDialog.h"
#include "widgets/MainScreenFrame.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <functional>

// The purchase-orders home: a tab per order status and "New Purchase
// Order", which creates an order for the vendor tapped in its selector, in
// the chosen currency and with the typed order number, and opens the new
// order's product picker.
class PurchaseHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit PurchaseHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

    // Reads every vendor, enabled or not, from the main box.
    void getPurchases();
    void showVendorSelector();
    VendorSelectorDialog *selector() const { return m_selector; }
    const QJsonArray &vendors() const { return m_vendors; }
    QString currency() const { return m_currency; }
    QString poNumber() const { return m_poNum; }

    // Success and the new order's id (empty on failure).
    using Created = std::function<void(bool ok, const QString &idpo_SID)>;
    void addNewPO(const QString &accNum, const QString &userNum, const QString &userName, const QString &token,
                  const QString &producer, const QString &vendorID, const QString &poNum, const QString &currency,
                  Created done);

signals:
    void vendorsLoaded();

private:
    void create(const QJsonObject &vendor, const QString &poNum);

    AccountContext m_context;
    QJsonArray m_vendors;
    QString m_currency = QStringLiteral("USD");
    QString m_poNum;
    QPointer<VendorSelectorDialog> m_selector;
};
