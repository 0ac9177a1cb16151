#include "InvoiceCartRules.h"

#include "JsonText.h"
#include "NumberText.h"

#include <cmath>

namespace InvoiceCartRules {

WritePlan planWrite(const QList<Entry> &entries, const InvoiceCartLine::Input &in, const QJsonObject &product,
                    const std::function<QString()> &nextNumber, const QString &stamp)
{
    WritePlan plan;
    const auto qty = NumberText::parseFinite(in.qty);
    if (!qty)
        return plan;
    const bool counted = JsonText::of(product, QStringLiteral("manageStock")) == QLatin1String("1");
    if (counted) {
        const auto onhand = NumberText::parseFinite(JsonText::of(product, QStringLiteral("onhand")));
        if (!onhand) {
            plan.outcome = Outcome::StockUnknown;
            return plan;
        }
        if (*qty > *onhand) {
            plan.outcome = Outcome::StockRefused;
            return plan;
        }
    }
    for (const auto &e : entries) {
        if (e.line.invoiceId() != in.invID_SID || e.line.varietyId() != in.varietyNum_SID)
            continue;
        InvoiceCartLine replacement = InvoiceCartLine::build(in, product, &e.line, nextNumber(), stamp);
        if (!replacement.isValid())
            return WritePlan{};
        plan.puts.append({e.key, replacement});
    }
    if (!plan.puts.isEmpty()) {
        plan.outcome = Outcome::Replaced;
        return plan;
    }
    InvoiceCartLine line = InvoiceCartLine::build(in, product, nullptr, nextNumber(), stamp);
    if (!line.isValid())
        return plan;
    plan.add = line;
    plan.outcome = Outcome::Added;
    return plan;
}

QList<Entry> linesOf(const QList<Entry> &entries, const QString &invoiceId)
{
    QList<Entry> out;
    for (const auto &e : entries)
        if (e.line.invoiceId() == invoiceId)
            out.append(e);
    return out;
}

QList<Key> keysOfProduct(const QList<Entry> &entries, const QString &invoiceId, const QString &varietyId)
{
    QList<Key> out;
    for (const auto &e : entries)
        if (e.line.invoiceId() == invoiceId && e.line.varietyId() == varietyId)
            out.append(e.key);
    return out;
}

QList<Key> keysTaken(const QList<Entry> &entries, const QJsonArray &itemsSync)
{
    QList<Key> out;
    for (const auto &v : itemsSync) {
        if (!v.isString())
            continue;
        const QString number = v.toString();
        for (const auto &e : entries)
            if (e.line.tempItemNumber() == number && !out.contains(e.key))
                out.append(e.key);
    }
    return out;
}

std::optional<QString> casesAndBottles(const QString &qty, const QString &caseqty)
{
    const auto q = NumberText::parseFinite(qty);
    bool ok = false;
    const int perCase = caseqty.toInt(&ok);
    if (!q || !ok || perCase <= 0 || std::abs(*q) > 9e15)
        return std::nullopt;
    const qint64 bottles = qint64(std::round(*q)); // halves away from zero
    qint64 cases = bottles / perCase;
    qint64 rest = bottles % perCase;
    if (rest < 0)
        rest += perCase;
    return QString::number(cases) + QLatin1Char('/') + QString::number(rest);
}

} // namespace InvoiceCartRules
