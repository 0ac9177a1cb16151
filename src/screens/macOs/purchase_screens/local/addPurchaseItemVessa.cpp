/*
 * Adds one purchase line to the local cart. It builds the line first and fails at once when the
 * texts do not parse; otherwise it queues a change on the cart box that only adds.
 */
#include "addPurchaseItemVessa.h"

#include "PurchaseCartRules.h"
#include "TimeText.h"

#include <QDateTime>

void addPurchaseItemVessa::addItem(const QString &idpo_SID, const QString &varietyNum_SID, const QJsonObject &product,
                                   const QString &bottles, const QString &priceCase, const QString &price,
                                   const QString &tax1, const QString &tax2, const QString &tax3,
                                   const QObject *context, std::function<void(bool)> done)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Each line gets a new transaction number, and its createdAt and updated_at share one time
    // stamp.
    const PurchaseCartLine line = PurchaseCartLine::build(
        {idpo_SID, varietyNum_SID, bottles, priceCase, price, tax1, tax2, tax3}, product, TransactionNumber::next(),
        TimeText::stamp(now));
    // The box is never touched for a line whose bottles or price did not parse.
    if (!line.isValid()) {
        if (done)
            done(false);
        return;
    }
    PurchaseCartRules::box().change(
        context, [line](const QList<CartBox::Entry> &) { return CartBox::Change{.adds = {line}}; },
        [done](bool ok) {
            if (done)
                done(ok);
        });
}
