/*
 * Deletes one invoice's lines of one product through the invoice cart's rules; done gets no
 * success flag.
 */
#include "IncrementItemVessa.h"

#include "InvoiceCartRules.h"

void IncrementItemVessa::DeleteFullItem(const QString &invID_SID, const QString &varietyNum_SID, const QObject *context,
                                        std::function<void()> done)
{
    InvoiceCartRules::cart().deleteProduct(invID_SID, varietyNum_SID, context, [done](bool) {
        if (done)
            done();
    });
}
