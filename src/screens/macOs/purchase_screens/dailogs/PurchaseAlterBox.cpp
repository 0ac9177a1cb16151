/*
 * Checks that a product's case size, bottle cost and case cost all read as numbers. If they do, it
 * hands them, with the order and variety ids, to a PurchaseItemDialog over the window that holds
 * the given widget; if not, a bottom bar says why nothing opened.
 */
#include "PurchaseAlterBox.h"

#include "BottomBar.h"
#include "Decimal.h"
#include "JsonText.h"
#include "PurchaseItemDialog.h"

#include <QPointer>

void PurchaseAlterBox::openSoldAddItem(const QString &idpo_SID, const QString &varietyNum_SID,
                                       const QJsonObject &product, QWidget *place, Refresh refresh)
{
    // Without a widget there is no window to open over and no place for the bar, so nothing
    // happens.
    if (!place)
        return;
    auto number = [&](const char *key) { return Decimal::parse(JsonText::of(product, QString::fromLatin1(key))); };
    const auto perCase = number("caseqty");
    const auto bottleCost = number("bottleCost");
    const auto caseCost = number("caseCost");
    if (!perCase || !bottleCost || !caseCost) {
        BottomBar::show(place, QStringLiteral("This product's case size or costs are not numbers, so it cannot be added. "
                                              "Correct the product first."));
        return;
    }
    auto *dialog = new PurchaseItemDialog({idpo_SID, varietyNum_SID, product, *perCase, *caseCost, *bottleCost},
                                          std::move(refresh), place->window());
    dialog->open(place);
}
