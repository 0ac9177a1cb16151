#pragma once

#include "AccountContext.h"
#include "ApiReply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// What the invoice details screen shows, filled from one invoice load.
class InvoiceDetailsState
{
public:
    struct Switches
    {
        bool addProducts = false, confirm = false, sendToWarehouse = false, warehouseNote = false, pickSheet = false,
             paymentAndClose = false;
        bool operator==(const Switches &) const = default;
    };

    // One row of the lines table; the two totals rows have no line.
    struct Row
    {
        QJsonObject line;
        QString product, qty, price, taxes, total;
        bool isTotals = false;
    };

    // What the page offers for a status, a level and the pick state.
    struct Offers
    {
        bool addProducts = false, confirm = false, sendToWarehouse = false, warehouseNote = false, pickSheet = false,
             payment = false, closeOrder = false, driverSection = false, imagesAndFullInvoice = false;
    };

    static Switches switchesFor(const QString &status, bool hasLines);
    Offers offers(const QString &accountLevel) const;

    // Step 1 of every load: the rows and the sums start again.
    void startLoad();
    // Applies the reply; on a reply that breaks off, what came before stays
    // and the reason goes to the debug log.
    void apply(const ApiReply &reply);

    QJsonArray lines, invData, drivers;
    QString status, salesRep, orderDate, invoiceNum, custName, contactNumber, custImg, total, paid;
    QString balance = QStringLiteral("0.0");
    QString driverId = QStringLiteral("0");
    QString driverName = QStringLiteral("No Driver Assigned");
    bool hasAllReady = false;
    Switches switches;
    QList<Row> rows;
    double cityTax = 0, countyTax = 0, stateTax = 0, grandTotal = 0;

private:
    void takeHeader(const QJsonObject &head);
    void buildRows();
};
