// The purchase orders' requests: a new order from the vendor selector of the
// purchase home, the picker's two loads and the cart's upload.
#include "FaultRow.h"

#include "Navigator.h"
#include "PurchaseOrders.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "screens/macOs/purchase_screens/PurchaseHomePage.h"
#include "screens/macOs/purchase_screens/PurchasePages.h"
#include "screens/macOs/purchase_screens/VendorSelectorDialog.h"
#include "screens/macOs/purchase_screens/ViewPurchaseDetails.h"
#include "screens/macOs/purchase_screens/local/PurchaseCartRules.h"
#include "screens/macOs/purchase_screens/local/PurchasesItemsInAddZone.h"
#include "screens/macOs/purchase_screens/local/addPurchaseItemVessa.h"
#include "widgets/CardList.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Purchase-order fault rows. Each FAULT_ROW prepares server data through PurchaseOrders (the
// busiest vendor, a new order numbered PO-FAULT), opens a screen, and returns a FaultRun. In that
// FaultRun, act drives one endpoint and check returns an empty string, or the reason the screen
// misbehaved under the given FaultKind. A setup step that fails returns nullopt. InvalidUtf8 is
// the only kind these checks treat as a working request, with U+FFFD, the Unicode replacement
// character held in replaced, standing where the bad byte was.
const QChar replaced(0xFFFD);

// Reads the count straight from the server (getPurchases.php with type 1), so a check can compare
// before and after a tap. A reply without accData gives an empty array, so it counts as 0.
int openOrders(FaultBench &b)
{
    return int(b.server.post("purchases/getPurchases.php", b.session() + StandinProcess::Fields{{"type", "1"}})
                   .value("accData")
                   .toArray()
                   .size());
}

// The cart lines of one order as they stand in the box.
QList<CartFields::Fields> cartOf(const QString &order)
{
    QList<CartFields::Fields> out;
    // Keeps only this order's lines out of the whole box and only their fields, so two snapshots
    // compare by value with ==.
    for (const auto &e : PurchaseCartRules::linesOf(PurchaseCartRules::box().entries(), order))
        out.append(e.line.fields());
    return out;
}

// The picker opened over a stand-in page on a new open order of the vendor
// with the most products; `check` sees it once it has loaded.
std::optional<FaultRun> picker(FaultBench &b, std::function<QString(AddPurchaseItemsActivity *, FaultKind)> check)
{
    const QString vendor = PurchaseOrders::busiestVendor(b.server, b.ctx);
    const QString order = PurchaseOrders::create(b.server, b.ctx, vendor, "PO-FAULT");
    // An empty order number means creation failed, so the row is skipped rather than run on no
    // order.
    if (order.isEmpty() || !b.show(new QLabel("purchases")))
        return std::nullopt;
    // The same holder goes to b.pushing with the factory and into the check, so the check sees
    // whatever picker the act left there. QPointer reads null once that widget is deleted, which
    // the check reports as a picker not shown.
    auto page = std::make_shared<QPointer<AddPurchaseItemsActivity>>();
    const AccountContext ctx = b.ctx;
    return FaultRun{
        .act = b.pushing<AddPurchaseItemsActivity>(
            [ctx, order, vendor] { return new AddPurchaseItemsActivity(ctx, order, vendor); }, page),
        .check =
            [page, check](FaultKind kind) -> QString {
                // Guards both picker rows alike: a page still loading or lacking its cart zone
                // fails before the row's own check runs.
                if (!*page || (*page)->loader()->isLoading() || !(*page)->cartZone())
                    return "the picker must be shown, loaded";
                return check(*page, kind);
            },
    };
}

} // namespace

FAULT_ROW("purchases/new order", "purchases/createNewPo.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = b.show(new PurchaseHomePage(b.ctx));
    // Without a vendor there is no card for the act to click, so the row is skipped.
    if (!home || home->vendors().isEmpty())
        return std::nullopt;
    // Taken before the tap. For example, 4 before and 5 after gives made = 1 and passes, while 6
    // after reports two orders.
    const int before = openOrders(b);
    FaultBench *bench = &b;
    return FaultRun{
        .act =
            [home] {
                QTest::mouseClick(FaultBench::buttonWithText(home, "New Purchase Order"), Qt::LeftButton);
                VendorSelectorDialog *d = home->selector();
                QTest::keyClicks(d->poNumberField()->edit(), "PO-FAULT");
                CardList *rows = d->vendorRows();
                QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->cardRect(0).center());
            },
        .check =
            [bench, home, before](FaultKind kind) -> QString {
                const int made = openOrders(*bench) - before;
                if (made > 1)
                    return QStringLiteral("one tap made %1 orders").arg(made);
                if (home->selector())
                    return "the selector must close";
                // Only the odd-byte reply counts as a created order. Every other kind must leave
                // the home on top with no message.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(qobject_cast<AddPurchaseItemsActivity *>(bench->nav.current()),
                                              "the picker did not open for the new order");
                return FaultBench::expect(bench->nav.current() == home && bench->messages().isEmpty(),
                                          "a failed creation opens nothing and shows nothing");
            },
    };
})

FAULT_ROW("purchases/picker products", "customSync/syncvaratiesAll.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto run = picker(b, [](AddPurchaseItemsActivity *page, FaultKind kind) {
        // The header comes from its own request, so a broken product list must not cost the header
        // its PO number.
        if (page->header().poNum != "PO-FAULT")
            return QStringLiteral("the order's header must show whatever the product list did");
        const int shown = page->model()->rowCount();
        if (kind == FaultKind::InvalidUtf8)
            return FaultBench::expect(shown > 0, "a list with one odd byte must still be shown");
        return FaultBench::expect(shown == 0, "a failed product list leaves the grid empty");
    });
    // run is empty when picker skipped its setup, so the fields are set only on a real run.
    if (run) {
        run->utf8After = "\"variety\":\"";
        run->bigReply = true;
    }
    return run;
})

FAULT_ROW("purchases/picker header", "purchases/getPurchaseStatus.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto run = picker(b, [](AddPurchaseItemsActivity *page, FaultKind kind) {
        const AddPurchaseItemsActivity::Header &h = page->header();
        // Mirrors the products row: the grid must fill whatever happens to the header request.
        if (page->model()->rowCount() == 0)
            return QStringLiteral("the products must show whatever the header request did");
        // U+FFFD must open producer, the value right after utf8After, while the PO number stays
        // intact.
        if (kind == FaultKind::InvalidUtf8)
            return FaultBench::expect(h.producer.startsWith(replaced) && h.poNum == "PO-FAULT",
                                      "a header with one odd byte must still be shown");
        return FaultBench::expect(h.poNum.isEmpty() && h.producer.isEmpty() && h.odate.isEmpty(),
                                  "a failed header leaves the labels empty");
    });
    if (run)
        run->utf8After = "\"producer\":\"";
    return run;
})

FAULT_ROW("purchases/cart confirm", "syncAPI/syncPurchaseItems.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QString vendor = PurchaseOrders::busiestVendor(b.server, b.ctx);
    const QList<QJsonObject> products = PurchaseOrders::productsOf(b.server, b.ctx, vendor);
    const QString order = PurchaseOrders::create(b.server, b.ctx, vendor, "PO-FAULT");
    // The cart needs two products of one vendor; fewer, or no order, skips the row.
    if (order.isEmpty() || products.size() < 2)
        return std::nullopt;
    // Parent for the add callbacks. It is captured by the check below, so it lives as long as the
    // run.
    auto anchor = std::make_shared<QObject>();
    for (int i = 0; i < 2; ++i) {
        std::optional<bool> added;
        addPurchaseItemVessa().addItem(order, products[i].value("varietyNum_SID").toString(), products[i], "24.0",
                                       "120.0", "10.0", "0", "0", "", anchor.get(), [&](bool ok) { added = ok; });
        // Waits up to 10000 ms per line. A timeout or a false result skips the row instead of
        // running it on a partial cart.
        if (!QTest::qWaitFor([&] { return added.has_value(); }, 10000) || !*added)
            return std::nullopt;
    }
    auto *page = b.push(new QLabel("purchases"), PurchasePages::picker(b.ctx, order, vendor));
    // The lines are added before the picker is pushed, so its cart zone must show exactly those
    // two.
    if (!page || !page->cartZone() || page->cartZone()->lineCount() != 2)
        return std::nullopt;
    const auto before = cartOf(order);
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [page] { QTest::mouseClick(page->cartZone()->confirmButton(), Qt::LeftButton); },
        .check =
            [nav, bench, page, order, before, anchor](FaultKind kind) -> QString {
                // InvalidUtf8 is the accepted upload: the details open and the taken lines leave
                // the cart.
                if (kind == FaultKind::InvalidUtf8) {
                    if (!qobject_cast<ViewPurchaseDetails *>(nav->current()))
                        return "an accepted upload opens the order's details";
                    return FaultBench::expect(cartOf(order).isEmpty(), "the lines the server took must leave the cart");
                }
                if (nav->current() != page || cartOf(order) != before)
                    return "a failed upload must leave the screen and the cart as they were";
                return FaultBench::expect(bench->messages().isEmpty(),
                                          "shown: " + bench->messages().join(" | "));
            },
        // The upload's own refusal and its list of taken lines.
        .faults = {{FaultKind::StatusFalse, {{"body", R"({"status":"fail","message":"Refused by the server"})"}}},
                   {FaultKind::WrongType, {{"setKey", "ItemsSync"}, {"value", "\"900001\""}}}},
    };
})
