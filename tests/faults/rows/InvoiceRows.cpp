// The sales invoices' requests before the details: a new invoice from the
// invoices home, a status list, the Add Products picker's two loads and the
// cart's upload.
#include "FaultRow.h"

#include "CustomerSelectorRun.h"

#include "DemoRecords.h"
#include "JsonText.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicePages.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/invoice_screens/ListInvoices.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/invoice_screens/local/InvoiceCartBox.h"
#include "screens/macOs/invoice_screens/local/ItemsInAddZone.h"
#include "screens/macOs/invoice_screens/local/addItemVessa.h"
#include "widgets/CustomerSelectorDialog.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The Unicode replacement character. The InvalidUtf8 checks expect it at the start of the value
// that follows the row's utf8After key, where the odd byte was placed.
const QChar replaced(0xFFFD);

// The cart lines of one invoice as they stand in the box.
QList<InvoiceCartLine::Fields> cartOf(const QString &inv)
{
    // Keeps only the fields of `inv`'s lines, dropping the rest of each box entry, so two
    // snapshots can be compared with == as the cart confirm row does.
    QList<InvoiceCartLine::Fields> out;
    for (const auto &e : InvoiceCartRules::linesOf(InvoiceCartBox::entries(), inv))
        out.append(e.line.fields());
    return out;
}

} // namespace

// There is no run when the home page could not be shown. Otherwise newInvoiceFromSelector drives
// the whole flow, and the lambda is how it reaches the customer selector: it opens the selector
// from the home page, then returns it.
FAULT_ROW("invoices/new invoice", "invoices/createInvoice.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = b.show(new InvoicesHomePage(b.ctx));
    if (!home)
        return std::nullopt;
    return newInvoiceFromSelector(b, home, [home] {
        home->showCustomerSelector();
        return home->selector();
    });
})

FAULT_ROW("invoices/list", "invoices/getInvoices.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The count is read before newOpenInvoice adds an invoice on the server. A reload that worked
    // therefore ends at before + 1, and a failed one stays at before; listReload is given both
    // numbers.
    auto *page = b.show(new ListInvoices(b.ctx, "1"));
    if (!page)
        return std::nullopt;
    const int before = int(page->shownInvoices().size());
    b.newOpenInvoice(); // a reload that worked would show one more
    FaultRun run = FaultBench::listReload([page] { page->loader()->reload(); },
                                          [page] { return int(page->shownInvoices().size()); }, before, before + 1);
    // The odd byte goes after this key, so the invoice list's customer name is what must show the
    // replacement character. bigReply is set for this list, as it is for the products list and the
    // purchases list.
    run.utf8After = "\"custname\":\"";
    run.bigReply = true;
    return run;
})

namespace {
// Add Products opened on a new open invoice; `check` sees the screen once
// it has loaded.
std::optional<FaultRun> addProducts(FaultBench &b, std::function<QString(AddInvoiceItems *, FaultKind)> check)
{
    // An empty invoice number means no invoice could be made, and then there is no run. The plain
    // label is shown as the screen beneath, so the act pushes Add Products on top of it.
    const QString inv = b.newOpenInvoice();
    if (inv.isEmpty() || !b.show(new QLabel("invoices")))
        return std::nullopt;
    // The act and the check share this slot, which pushing fills. Because it is a QPointer, it
    // reads as null once the screen is deleted, so the check reports the screen missing instead of
    // touching it.
    auto page = std::make_shared<QPointer<AddInvoiceItems>>();
    // The context is copied so the act lambda holds its own value rather than reading the bench
    // later.
    const AccountContext ctx = b.ctx;
    return FaultRun{
        .act = b.pushing<AddInvoiceItems>([ctx, inv] { return new AddInvoiceItems(ctx, inv); }, page),
        .check =
            [page, check](FaultKind kind) -> QString {
                // The row's own check runs only once the screen exists and its loader has
                // finished. An unfinished load fails with the same message for every fault.
                if (!*page || (*page)->loader()->isLoading())
                    return "Add Products must be shown, loaded";
                return check(*page, kind);
            },
    };
}
} // namespace

FAULT_ROW("invoices/add products list", "customSync/syncvaratiesAll.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto run = addProducts(b, [](AddInvoiceItems *page, FaultKind kind) {
        // The grid is filled only by the faulted products request. With an odd byte the grid must
        // still have rows; with any other fault it must have none.
        const int shown = page->model()->rowCount();
        if (kind == FaultKind::InvalidUtf8)
            return FaultBench::expect(shown > 0, "a list with one odd byte must still be shown");
        return FaultBench::expect(shown == 0, "a failed product list leaves the grid empty");
    });
    if (run) {
        run->utf8After = "\"variety\":\"";
        run->bigReply = true;
    }
    return run;
})

FAULT_ROW("invoices/add products header", "invoices/getInvoiceStatus.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto run = addProducts(b, [](AddInvoiceItems *page, FaultKind kind) {
        const AddInvoiceItems::Header &h = page->header();
        // The products come from another request, so rows must be present under every header fault
        // before the header itself is judged.
        if (page->model()->rowCount() == 0)
            return QStringLiteral("the products must show whatever the header request did");
        // Only the customer name carries the odd byte, so the invoice number must still be filled
        // in. On any other fault all three header fields stay empty.
        if (kind == FaultKind::InvalidUtf8)
            return FaultBench::expect(h.custName.startsWith(replaced) && !h.invoiceNum.isEmpty(),
                                      "a header with one odd byte must still be shown");
        return FaultBench::expect(h.invoiceNum.isEmpty() && h.custName.isEmpty() && h.custId_SID.isEmpty(),
                                  "a failed header leaves the labels empty");
    });
    if (run)
        run->utf8After = "\"custName\":\"";
    return run;
})

FAULT_ROW("invoices/cart confirm", "syncAPI/syncInvoiceItems.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QString inv = b.newOpenInvoice();
    if (inv.isEmpty())
        return std::nullopt;
    // The anchor is the context object for the box's and addItem's callbacks. The check lambda
    // captures it, so it lives as long as the run.
    auto anchor = std::make_shared<QObject>();
    bool opened = false;
    InvoiceCartBox::open(anchor.get(), [&](bool ok) { opened = ok; });
    // The box is waited for up to 10 s. If it does not open, there is no run.
    if (!QTest::qWaitFor([&] { return opened; }, 10000))
        return std::nullopt;
    // The products are read straight from the server with the bench's session, not through any
    // screen.
    const QJsonArray products =
        b.server.post("customSync/syncvaratiesAll.php", b.session()).value("varatiesData").toArray();
    int added = 0;
    for (const auto &v : products) {
        const QJsonObject p = v.toObject();
        // Adding stops at two lines, which the lineCount() check below requires.
        if (added == 2)
            break;
        // A product that manages stock is skipped when it has under 5 on hand. For example,
        // manageStock "1" with actualStock "3" is skipped, while manageStock "0" is kept whatever
        // its stock. A stock value that is not a number reads as 0 and is skipped.
        if (JsonText::of(p, "manageStock") != "0" && JsonText::of(p, "actualStock").toDouble() < 5)
            continue;
        bool done = false;
        // Each add is awaited before the next one starts. Its outcome is ignored: only its
        // completion counts.
        addItemVessa().addItem(inv, JsonText::of(p, "varietyNum_SID"), p, "1.0", "120.0", "10.0", "0.5", "0", "0.25",
                               anchor.get(), [&](InvoiceCartRules::Outcome) { done = true; });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            return std::nullopt;
        ++added;
    }
    auto *page = b.push(new QLabel("invoices"), InvoicePages::addProducts(b.ctx, inv));
    // There is no run unless the pushed Add Products screen has a cart zone showing exactly the
    // two lines just added.
    if (!page || !page->cartZone() || page->cartZone()->lineCount() != 2)
        return std::nullopt;
    // This snapshot of the cart is what the failed cases must still find after the press.
    const auto before = cartOf(inv);
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [page] { QTest::mouseClick(page->cartZone()->confirmButton(), Qt::LeftButton); },
        .check =
            [nav, bench, page, inv, before, anchor](FaultKind kind) -> QString {
                // Under InvalidUtf8 the upload counts as accepted: the navigator must be on the
                // invoice details, and `inv` must have no lines left in the box.
                if (kind == FaultKind::InvalidUtf8) {
                    if (!qobject_cast<ViewInvoiceDetails *>(nav->current()))
                        return "an accepted upload opens the invoice details";
                    return FaultBench::expect(cartOf(inv).isEmpty(), "the lines the server took must leave the cart");
                }
                // Every other fault must leave the same screen on top, the cart equal to the
                // snapshot, and no message shown.
                if (nav->current() != page || cartOf(inv) != before)
                    return "a failed upload must leave the screen and the cart as they were";
                return FaultBench::expect(bench->messages().isEmpty(),
                                          "shown: " + bench->messages().join(" | "));
            },
        // The upload's own refusal and its list of taken lines.
        .faults = {{FaultKind::StatusFalse, {{"body", R"({"status":"fail","message":"Refused by the server"})"}}},
                   {FaultKind::WrongType, {{"setKey", "ItemsSync"}, {"value", "\"900001\""}}}},
    };
})
