#pragma once

#include "ApiReply.h"
#include "Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the purchase-order details show, made by one load. A load starts
// from a copy of what the screen shows (startLoad) and the screen takes the
// copy back only when that load is still the newest, so two loads under way
// at once never add their rows or sums together.
class PurchaseDetailsState
{
public:
    // The four action flags, by the header's status.
    struct Flags
    {
        bool open = false;      // "Add Items" and "Create Po Bill & Send to Warehouse"
        bool receiving = false; // "Receiving Po"
        bool payment = false;
        bool close = false;
        bool operator==(const Flags &) const = default;
    };
    static Flags flagsFor(const QString &status);

    // What the screen offers a user of an account level.
    struct Offers
    {
        bool addItems = false, sendToWarehouse = false, receiving = false, payment = false, close = false;
    };
    Offers offers(const QString &accountLevel) const;

    static inline const QStringList columns = {QStringLiteral("Product"), QStringLiteral("order"),
                                               QStringLiteral("price"),   QStringLiteral("tax1"),
                                               QStringLiteral("tax2"),    QStringLiteral("tax3"),
                                               QStringLiteral("total")};

    // The next load: no rows, sums 0, the header, balance and flags kept.
    PurchaseDetailsState startLoad() const;
    // Reads the reply of "purchases/getPurchaseItems.php". A reply that is
    // not a success changes nothing more; one that breaks off on the way
    // keeps what it read before (the lines that read whole, no footer rows)
    // and writes why to the debug log.
    void apply(const ApiReply &reply);

    QList<QStringList> rows; // seven cells each: the lines, then the four footer rows
    Decimal tax1, tax2, tax3, grandTotal;
    QString status, poNum, totalBal, totalRec;
    QString balance = QStringLiteral("0.0");
    Flags flags;
    bool hasFooter = false;

private:
    void readLines(const QJsonValue &lines);
};
