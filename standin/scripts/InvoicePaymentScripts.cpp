// The payments of one invoice.

#include "OrderTotals.h"
#include "PaymentRepeat.h"
#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

#include <QDate>
#include <cmath>

namespace {
// Gives the invoice's invSystemStatus, or nullopt when no invoice with that id is in the account,
// so nullopt covers both a missing invoice and another account's.
std::optional<QString> invoiceStatus(ScriptContext &ctx, qint64 accNum, qint64 invId)
{
    const QVariant status = Sql::scalar(
        ctx.db(), QStringLiteral("SELECT invSystemStatus FROM invoices WHERE invID_SID = ? AND accNum = ?"),
        {invId, accNum});
    if (!status.isValid())
        return std::nullopt;
    return status.toString();
}
} // namespace

STANDIN_SCRIPT_IDS("invoices/getpaymentinfo.php", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("invoices/getpaymentinfo.php", getPaymentInfo)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto invId = ScriptContext::parseId(ctx.field(QStringLiteral("invID_SID")));
    if (!invId || !invoiceStatus(ctx, caller->accNum, *invId))
        return ScriptReply::refusal(QStringLiteral("No such invoice in this account"));
    // The payments are read only after the account check above and come ordered by paymentID.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT TransNum, type, date, amount FROM invoice_payments "
                                           "WHERE invID_SID = ? ORDER BY paymentID"),
                            {*invId});
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}

// Records a payment of kind "1" to "5" on an invoice that is on its way or
// delivered. A TransNum already recorded for the invoice is that payment sent
// again (PaymentRepeat) and is never counted twice.
STANDIN_SCRIPT_IDS("invoices/addpayment.php", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("invoices/addpayment.php", addPayment)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto invId = ScriptContext::parseId(ctx.field(QStringLiteral("invID_SID")));
    // An unreadable id skips the lookup and ends in the same refusal as an unknown invoice.
    const auto status = invId ? invoiceStatus(ctx, caller->accNum, *invId) : std::nullopt;
    if (!status)
        return ScriptReply::refusal(QStringLiteral("No such invoice in this account"));
    // Only an invoice on its way ("8") or delivered ("9") takes payments.
    if (*status != QLatin1String("8") && *status != QLatin1String("9"))
        return ScriptReply::refusal(QStringLiteral("Payments are taken once the order is on its way"));
    bool ok = false;
    const double amount = ctx.field(QStringLiteral("amount")).toDouble(&ok);
    if (!ok || !std::isfinite(amount) || amount <= 0)
        return ScriptReply::refusal(QStringLiteral("The amount must be a number above 0"));
    const QString type = ctx.field(QStringLiteral("type"));
    // The kind is a single character compared as text, so "1" to "5" pass while "6", "0" or "12"
    // fail.
    if (type.size() != 1 || type < QLatin1String("1") || type > QLatin1String("5"))
        return ScriptReply::refusal(QStringLiteral("Unknown payment kind"));
    const QString transNum = ctx.field(QStringLiteral("TransNum"));
    if (!ScriptContext::parseId(transNum))
        return ScriptReply::refusal(QStringLiteral("TransNum must be a number"));
    const QString date = ctx.field(QStringLiteral("date"));
    if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
        return ScriptReply::refusal(QStringLiteral("The date must read yyyy-MM-dd"));
    // The amount is rounded to cents before both the repeat check and the insert, so "12.5" is
    // compared and stored as "12.50".
    const QString money = QString::number(amount, 'f', 2);
    // When PaymentRepeat finds this TransNum already on the invoice, its reply is returned and
    // nothing is inserted, so a resent payment is not counted twice.
    if (auto repeated = PaymentRepeat::answer(ctx.db(), PaymentRepeat::invoices, *invId, transNum, type, money))
        return *repeated;
    Sql::exec(ctx.db(),
              QStringLiteral("INSERT INTO invoice_payments (invID_SID, accNum, TransNum, type, date, amount) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {*invId, caller->accNum, transNum, type, date, money});
    // The invoice's totals are recomputed from its payments right after the new one is stored.
    OrderTotals::recomputeInvoices(ctx.db(), *invId);
    return ScriptReply::success();
}
