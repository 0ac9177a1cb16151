/*
 * Holds the invoice cart's fixed settings and decides what a write does. It checks stock for
 * counted products, then either replaces every existing line of the same invoice and product or
 * adds a new one. linesOf and keysOfProduct hand off to the shared CartRules.
 */
#include "InvoiceCartRules.h"

#include "ItemsInAddListView.h"
#include "JsonText.h"
#include "NumberText.h"


namespace InvoiceCartRules {

const CartRules &cart()
{
    // Built once on first call and shared by every caller of cart().
    static const CartRules rules{
        .box = QStringLiteral("myLocalInvoiceItems"),
        .orderField = QStringLiteral("invID_SID"),
        .uploadScript = QStringLiteral("syncAPI/syncInvoiceItems.php"),
        .logsUpload = true,
        .takenText = QStringLiteral("Items Added Successfully"),
        .quantityPixelSize = 20,
        .stepButtons = false,
        .priceLine = ItemsInAddListView::priceLine,
        .quantityText = ItemsInAddListView::quantityText,
        .objectName = QStringLiteral("cart"),
    };
    return rules;
}

WritePlan planWrite(const QList<Entry> &entries, const InvoiceCartLine::Input &in, const QJsonObject &product,
                    const std::function<QString()> &nextNumber, const QString &stamp)
{
    WritePlan plan;
    const auto qty = NumberText::parseFinite(in.qty);
    // An unreadable quantity leaves the default InvalidInput outcome with nothing to add or put.
    if (!qty)
        return plan;
    // Stock is checked only when manageStock is exactly the text 1; example: qty 12 with onhand 10
    // gives StockRefused, while qty 10 passes.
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
    // Each matching line keeps its key but gets a fresh temporary number; if any replacement fails
    // to build, the whole plan falls back to InvalidInput with no puts.
    for (const auto &e : entries) {
        const InvoiceCartLine earlier(e.line.fields());
        if (earlier.invoiceId() != in.invID_SID || earlier.varietyId() != in.varietyNum_SID)
            continue;
        InvoiceCartLine replacement = InvoiceCartLine::build(in, product, &earlier, nextNumber(), stamp);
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
    return cart().linesOf(entries, invoiceId);
}

QList<Key> keysOfProduct(const QList<Entry> &entries, const QString &invoiceId, const QString &varietyId)
{
    return cart().keysOfProduct(entries, invoiceId, varietyId);
}

} // namespace InvoiceCartRules
