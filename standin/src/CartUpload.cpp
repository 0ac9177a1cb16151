/*
 * Takes the JSON cart lines one at a time. A line needs a temporary number, an order id under the
 * caller's key and a variety id, and its order must be open in the account. A number the order
 * already holds is reported as taken again without being stored. Otherwise the product must belong
 * to the account and the caller's `store` must accept the line. Each order that took a new line is
 * recomputed once, after the loop.
 */
#include "CartUpload.h"

#include "Sql.h"

#include <QJsonArray>
#include <QJsonDocument>

QString CartUpload::textOf(const QJsonObject &line, const char *key)
{
    const QJsonValue v = line.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

ScriptReply CartUpload::take(const ScriptContext &ctx, qint64 accNum, const Orders &orders)
{
    // Text that does not parse gives a null document. That is not an array, so it gets the same
    // "fail".
    const QJsonDocument doc = QJsonDocument::fromJson(ctx.field(QStringLiteral("InvItemsdata")).toUtf8());
    if (!doc.isArray())
        return {200, QJsonObject{{QStringLiteral("status"), QStringLiteral("fail")},
                                 {QStringLiteral("message"), QStringLiteral("InvItemsdata is not a JSON array")}}};
    const QByteArray idKey = orders.idKey.toLatin1();
    QJsonArray taken;
    QList<qint64> touched;
    for (const auto &v : doc.array()) {
        Line line;
        line.json = v.toObject();
        line.temp = textOf(line.json, "tempItemNumber");
        const auto order = ScriptContext::parseId(textOf(line.json, idKey.constData()));
        const auto variety = ScriptContext::parseId(textOf(line.json, "varietyNum_SID"));
        // A line failing any of these checks is skipped silently and left out of `ItemsSync`.
        if (line.temp.isEmpty() || !order || !variety || !Sql::scalar(ctx.db(), orders.openSql, {*order, accNum}).isValid())
            continue;
        line.order = *order;
        line.variety = *variety;
        // A repeat is listed but neither stored nor counted as touching its order.
        if (Sql::scalar(ctx.db(), orders.heldSql, {*order, line.temp}).isValid()) {
            taken.append(line.temp);
            continue;
        }
        if (!Sql::scalar(ctx.db(), QStringLiteral("SELECT 1 FROM products WHERE varietyNum_SID = ? AND accNum = ?"),
                         {*variety, accNum})
                 .isValid()
            || !orders.store(line))
            continue;
        taken.append(line.temp);
        if (!touched.contains(*order))
            touched.append(*order);
    }
    // Recomputing only after the loop does each order once, however many lines it took.
    for (qint64 order : touched)
        orders.recompute(order);
    return {200, QJsonObject{{QStringLiteral("status"), QStringLiteral("pass")}, {QStringLiteral("ItemsSync"), taken}}};
}
