#include "IncrementItemVessa.h"

#include "InvoiceCartBox.h"

void IncrementItemVessa::DeleteFullItem(const QString &invID_SID, const QString &varietyNum_SID, const QObject *context,
                                        std::function<void()> done)
{
    InvoiceCartBox::open(context, [=](bool ok) {
        if (ok)
            for (auto key : InvoiceCartRules::keysOfProduct(InvoiceCartBox::entries(), invID_SID, varietyNum_SID))
                InvoiceCartBox::remove(key);
        if (done)
            done();
    });
}
