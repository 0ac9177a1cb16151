/*
 * Opens the pricing dialog over the window of `place` once the tax rows, if needed, have been
 * read. Only a first customer of type "Retailer" makes it open the box. If the box fails to open
 * or holds no array, the dialog still opens, and its tax result then reports the missing rates.
 */
#include "SoldAlterBox.h"

#include "PricingDialog.h"
#include "functions/BoxAccess.h"

#include <QJsonArray>
#include <QPointer>

void SoldAlterBox::openPricingGen(const QString &invID_SID, const QJsonObject &product, QWidget *place, Refresh refresh,
                                  const QList<QJsonObject> &customers)
{
    QPointer<QWidget> origin(place);
    auto show = [=](const std::optional<QJsonArray> &rows) {
        // The widget may be destroyed while the box opens; then nothing is shown.
        if (!origin)
            return;
        const auto tax = RetailTax::compute(product, customers, rows);
        auto *dialog = new PricingDialog(invID_SID, product, tax, refresh, origin->window());
        dialog->open(origin);
    };
    const bool retailer = !customers.isEmpty()
        && customers.first().value(QStringLiteral("custType")).toString() == QLatin1String("Retailer");
    if (!retailer) {
        show(std::nullopt);
        return;
    }
    const QString box = QStringLiteral("DovrelantBox");
    BoxAccess::open(
        box, place,
        [=] {
            const auto v = BoxAccess::get(box, QStringLiteral("TaxRegionsData"));
            show(v && v->isArray() ? std::optional<QJsonArray>(v->toArray()) : std::nullopt);
        },
        [=](const QString &) { show(std::nullopt); });
}
