#pragma once

#include "AccountContext.h"

#include <QJsonArray>
#include <QObject>
#include <QVariantList>
#include <functional>

// What the dashboard shows, and the requests that fill it. Figures and lists
// survive between loads; a failed request keeps the previous values.
class _dashboardHomeState : public QObject
{
    Q_OBJECT
public:
    explicit _dashboardHomeState(const AccountContext &context, QObject *parent = nullptr);

    const AccountContext context;
    QString vendorCount = QStringLiteral("0");
    QString productCount = QStringLiteral("0");
    QString openOrderCount = QStringLiteral("0");
    QString totalSales = QStringLiteral("0");
    QString totalDue = QStringLiteral("0");
    QJsonArray fullCustomers;
    QJsonArray shownCustomers;
    QJsonArray openOrders;
    QJsonArray purchaseOrders;
    bool pickSheetBusy = false;

    // The load: the reference-data download, the figures from the main box,
    // the open orders and the purchase orders. Always completes.
    void downloadData(std::function<void()> done);

    // Keeps the customers whose name holds the text, ignoring case, over the
    // full list, disabled ones included.
    void searchCustomers(const QString &text);

    // [true, id, number] on success, [false, "", ""] when refused, [false]
    // after an exception.
    using InvoiceResult = std::function<void(const QVariantList &)>;
    void addNewInvoice(const QString &accNum, const QString &userNum, const QString &userName, const QString &token,
                       const QString &custId, InvoiceResult result);

private:
    quint64 m_customersLoad = 0;
    void readBox(std::function<void()> done);
    // Both lists are asked for at once: each reply sets only its own.
    void fetchOrders(std::function<void()> done);
    void fetchOpenOrders(std::function<void()> next);
    void fetchPurchaseOrders(std::function<void()> next);
};
