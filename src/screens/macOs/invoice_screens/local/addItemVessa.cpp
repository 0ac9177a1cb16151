/*
 * Writes one invoice line through a single change of the invoice cart box, planning it from the
 * entries the box holds at that moment.
 */
#include "addItemVessa.h"

#include "DebugLog.h"
#include "TimeText.h"

#include <QDateTime>
#include <memory>

void addItemVessa::addItem(const QString &invID_SID, const QString &varietyNum_SID, const QJsonObject &product,
                           const QString &qty, const QString &priceCase, const QString &price, const QString &tax1,
                           const QString &tax2, const QString &tax3, const QObject *context, Done done)
{
    // Taken once, so createdAt and updated_at get the same stamp on every line the plan writes.
    const QString stamp = TimeText::stamp(QDateTime::currentDateTime());
    const InvoiceCartLine::Input in{invID_SID, varietyNum_SID, qty, priceCase, price, tax1, tax2, tax3};
    // Shared between the planner, which records the outcome, and done, which reads it after the
    // write.
    auto outcome = std::make_shared<InvoiceCartRules::Outcome>(InvoiceCartRules::Outcome::InvalidInput);
    InvoiceCartRules::cart().cartBox().change(
        context,
        [=](const QList<CartBox::Entry> &entries) {
            const auto plan = InvoiceCartRules::planWrite(entries, in, product, [] { return TransactionNumber::next(); },
                                                          stamp);
            *outcome = plan.outcome;
            if (plan.outcome == InvoiceCartRules::Outcome::StockRefused
                || plan.outcome == InvoiceCartRules::Outcome::StockUnknown)
                DebugLog::write(QStringLiteral("STOCK NOT AVAILABLE"));
            // A refused or invalid plan yields a change with no adds and no puts.
            CartBox::Change change;
            if (plan.add)
                change.adds.append(*plan.add);
            change.puts = plan.puts;
            return change;
        },
        [outcome, done](bool ok) {
            // A failed open or write reports InvalidInput, whatever the plan decided.
            if (done)
                done(ok ? *outcome : InvoiceCartRules::Outcome::InvalidInput);
        });
}
