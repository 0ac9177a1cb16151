/*
 * Holds the one status table and the lookups over it. The home's tabs read all(), a card gets its
 * mark through markCard, and pageFor picks the page a tapped order opens. Both of the latter go
 * through of, which falls back to the last row, so an unknown or empty code is marked and opened
 * as completed.
 */
#include "PurchaseOrderStatus.h"

#include "AddPurchaseItemsActivity.h"
#include "JsonText.h"
#include "PurchaseOrderRecord.h"
#include "PurchasePages.h"
#include "ViewPurchaseDetails.h"
#include "widgets/CardList.h"

namespace {
const QColor grey(0x75, 0x75, 0x75);
const QColor red(0xc6, 0x28, 0x28);
const QColor green(0x2e, 0x7d, 0x32);
} // namespace

const QList<PurchaseOrderStatus::Info> &PurchaseOrderStatus::all()
{
    // Icons: basket, hourglass, money bill, double check; pen-to-square for
    // the open card.
    static const QList<Info> table = {
        {"1", "Open Purchases", 0xF291, "Open", 0xF044, grey, Opens::Picker},
        {"2", "Pending Receiving", 0xF252, "Pending", 0xF252, red, Opens::Details},
        {"3", "Pending Payment", 0xF3D1, "Payment Pending", 0xF3D1, red, Opens::Details},
        {"4", "Completed Orders", 0xF560, "Completed", 0xF560, green, Opens::Details},
    };
    return table;
}

// A linear search by code; the table is static, so the returned reference stays valid for the life
// of the program.
const PurchaseOrderStatus::Info &PurchaseOrderStatus::of(const QString &code)
{
    for (const Info &info : all())
        if (info.code == code)
            return info;
    return all().last();
}

void PurchaseOrderStatus::markCard(Card &card, const QString &code)
{
    const Info &info = of(code);
    card.markGlyph = info.cardGlyph;
    card.markText = info.cardText;
    card.markColour = info.cardColour;
}

QWidget *PurchaseOrderStatus::pageFor(const AccountContext &context, const QJsonObject &order)
{
    const QString id = JsonText::forField(order, PurchaseOrderRecord::idpo_SID);
    const QString vendor = JsonText::forField(order, PurchaseOrderRecord::vendorID);
    // Only the status decides which page opens; the id and vendor pass unchanged to either page.
    if (of(JsonText::of(order, PurchaseOrderRecord::status)).opens == Opens::Picker)
        return PurchasePages::picker(context, id, vendor);
    return PurchasePages::details(context, id, vendor);
}
