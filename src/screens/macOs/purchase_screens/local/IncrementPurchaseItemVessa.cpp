#include "IncrementPurchaseItemVessa.h"

#include "PurchaseCartRules.h"

#include <QCoreApplication>
#include <QPointer>

void IncrementPurchaseItemVessa::DeleteFullItem(const QString &idpo_SID, const QString &varietyNum_SID,
                                                const QObject *context, std::function<void()> done)
{
    QPointer<const QObject> guard(context);
    PurchaseCartRules::box().open(QCoreApplication::instance(), [=](bool ok) {
        if (ok) {
            const CartBox box = PurchaseCartRules::box();
            for (qint64 key : PurchaseCartRules::keysOfProduct(box.entries(), idpo_SID, varietyNum_SID))
                box.remove(key);
        }
        if (guard && done)
            done();
    });
}
