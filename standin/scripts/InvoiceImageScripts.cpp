// The photos kept for one invoice (delivery notes and the like).

#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"

STANDIN_SCRIPT_IDS("invoices/getInvoiceImages.php", "invID_SID={invoices.invID_SID}")
STANDIN_SCRIPT("invoices/getInvoiceImages.php", getInvoiceImages)
{
    ScriptReply refused;
    // When there is no signed-in caller, signedIn fills `refused` with the reply to send, and that
    // reply goes back unchanged.
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto invId = ScriptContext::parseId(ctx.field(QStringLiteral("invID_SID")));
    // The invoice must belong to the caller's account before its images are read. An unreadable id
    // and another account's invoice both get the same "No such invoice" answer.
    if (!invId
        || !Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM invoices WHERE invID_SID = ? AND accNum = ?"),
                        {*invId, caller->accNum})
                .isValid())
        return ScriptReply{200, QJsonObject{{QStringLiteral("status"), false},
                                            {QStringLiteral("response"), QStringLiteral("No such invoice")}}};
    // The image query filters only by invoice and relies on the account check above. Rows come
    // ordered by imageID.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT img, title, date, \"desc\" FROM invoice_images "
                                           "WHERE invID_SID = ? ORDER BY imageID"),
                            {*invId});
    return ScriptReply::success({{QStringLiteral("accData"), RecordRows::array(q)}});
}
