#include "addItemVessa.h"

#include "DebugLog.h"
#include "InvoiceCartBox.h"
#include "TimeText.h"

#include <QDateTime>

void addItemVessa::addItem(const QString &invID_SID, const QString &varietyNum_SID, const QJsonObject &product,
                           const QString &qty, const QString &priceCase, const QString &price, const QString &tax1,
                           const QString &tax2, const QString &tax3, const QObject *context, Done done)
{
    const QString stamp = TimeText::stamp(QDateTime::currentDateTime());
    const InvoiceCartLine::Input in{invID_SID, varietyNum_SID, qty, priceCase, price, tax1, tax2, tax3};
    InvoiceCartBox::open(context, [=](bool ok) {
        if (!ok) {
            if (done)
                done(InvoiceCartRules::Outcome::InvalidInput);
            return;
        }
        const auto plan = InvoiceCartRules::planWrite(InvoiceCartBox::entries(), in, product,
                                                      [] { return TransactionNumber::next(); }, stamp);
        if (plan.outcome == InvoiceCartRules::Outcome::StockRefused
            || plan.outcome == InvoiceCartRules::Outcome::StockUnknown)
            DebugLog::write(QStringLiteral("STOCK NOT AVAILABLE"));
        if (plan.add)
            InvoiceCartBox::add(*plan.add);
        for (const auto &e : plan.puts)
            InvoiceCartBox::put(e.key, e.line);
        if (done)
            done(plan.outcome);
    });
}
