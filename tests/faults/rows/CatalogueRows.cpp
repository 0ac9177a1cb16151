// The catalogue's requests: categories added, renamed and disabled; brands
// added and edited; a brand's category links read and changed; products
// added and edited.
#include "FaultRow.h"

#include "DemoRecords.h"
#include "JsonText.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/category_screens/AddNewCategory.h"
#include "screens/macOs/category_screens/CategoryNameForm.h"
#include "screens/macOs/category_screens/EditCategory.h"
#include "screens/macOs/category_screens/ListCategory.h"
#include "screens/macOs/inventory_screens/AddNewItem.h"
#include "screens/macOs/inventory_screens/AddNewVaratiy.h"
#include "screens/macOs/inventory_screens/EditVaratiy.h"
#include "screens/macOs/inventory_screens/VarietyForm.h"
#include "screens/macOs/inventory_screens/editItemDetail.h"
#include "screens/macOs/inventory_screens/viewItemCat.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include "widgets/CardList.h"
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Counts every request the server has recorded to either download script, added together. formRun
// compares this total with zero, not with a count taken before the action. So any earlier request
// to either script on this bench also counts as a refresh.
int downloadsSoFar(FaultBench &b)
{
    return int(b.server.requests("downloadAllData.php").size() + b.server.requests("customSync/syncvaraties.php").size());
}

// A form's submission under a fault: the form stays as it was with its
// progress indicator hidden and no refresh started; a reply with an odd
// byte is a success, shown by `succeeded`.
FaultRun formRun(FaultBench &b, std::function<void()> act, std::function<bool()> busy, std::function<bool()> unchanged,
                 std::function<QString()> succeeded)
{
    // The check lambda copies this pointer, not the bench. The bench must therefore outlive the
    // returned FaultRun.
    FaultBench *bench = &b;
    // The checks run in a fixed order. A visible progress indicator fails every kind first. An odd
    // byte then hands the verdict to `succeeded` and skips the other three checks. Any other fault
    // must start no download, show no message and leave the form unchanged. For example, a
    // StatusFalse reply that shows a toast fails on the message check before the form is ever
    // looked at.
    return FaultRun{
        .act = std::move(act),
        .check =
            [=](FaultKind kind) -> QString {
                if (busy())
                    return "the progress indicator must be hidden once the request has ended";
                if (kind == FaultKind::InvalidUtf8)
                    return succeeded();
                // The comparison is with zero, so this also fails if a download happened before
                // the act.
                if (downloadsSoFar(*bench) != 0)
                    return "a failed submission must not refresh the main box";
                if (!bench->messages().isEmpty())
                    return "a failed submission ends silently, yet shows " + bench->messages().join(" | ");
                return FaultBench::expect(unchanged(), "the form must stay as it was");
            },
    };
}

} // namespace

// Each row names the script under test and builds its setup. A null from `show` yields no run, so
// the row has nothing to exercise.
FAULT_ROW("categories/add", "inventory/addnewCat.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *form = b.show(new AddNewCategory(b.ctx));
    if (!form)
        return std::nullopt;
    // A const pointer is enough here, because `succeeded` only reads the messages shown.
    const FaultBench *bench = &b;
    return formRun(
        b,
        [form] {
            // The name is typed before the click, so the unchanged check can expect "Fault Probe"
            // still in the field after a failure.
            form->nameField()->edit()->setText("Fault Probe");
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        },
        [form] { return form->busy(); }, [form] { return form->nameField()->text() == "Fault Probe"; },
        [form, bench] {
            // Acceptance needs exactly one message, this exact text, and an emptied name field. A
            // second toast or a kept name fails it.
            return FaultBench::expect(bench->messages() == QStringList{"Category Added Successfully"}
                                          && form->nameField()->text().isEmpty(),
                                      "an accepted category clears the form and says so");
        });
})

FAULT_ROW("categories/rename", "inventory/updateCatName.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // Both the name and the id of the box's first category go into EditCategory. The page is
    // pushed over a placeholder label.
    const QJsonObject category = DemoRecords::firstOf("catList");
    auto *page = b.push(new QLabel("categories"),
                        new EditCategory(b.ctx, JsonText::of(category, "categoryName"), JsonText::of(category, "categoryNum_SID")));
    if (!page)
        return std::nullopt;
    CategoryNameForm *form = page->form();
    // Appending " X" guarantees a value that differs from the stored name, e.g. "Reds" becomes
    // "Reds X". It is captured by value so the act and the unchanged check agree on it.
    const QString renamed = JsonText::of(category, "categoryName") + " X";
    const FaultBench *bench = &b;
    return formRun(
        b,
        [form, renamed] {
            form->nameField()->edit()->setText(renamed);
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        },
        [form] { return form->busy(); }, [form, renamed] { return form->nameField()->text() == renamed; },
        [bench] {
            // The accepted rename is judged only by its message. The form's contents are not
            // checked here.
            return FaultBench::expect(bench->messages() == QStringList{"Category Updated Successfully"},
                                      "an accepted rename says so");
        });
})

FAULT_ROW("categories/disable", "inventory/updateCatName.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *list = b.show(new ListCategory(b.ctx));
    if (!list)
        return std::nullopt;
    // The dialog opens for the first catList record and is sized to the bench window.
    OverlayDialog *dialog = list->OpenPaxDialog(DemoRecords::firstOf("catList"), b.window()->size());
    // The button is looked up by its visible text. A missing dialog or button yields no run.
    QPushButton *disable = dialog ? FaultBench::buttonWithText(dialog, "Disable Category") : nullptr;
    if (!disable)
        return std::nullopt;
    // QPointer turns null if the dialog is deleted, so the check can tell a closed dialog from an
    // open one.
    QPointer<OverlayDialog> open(dialog);
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [disable] { QTest::mouseClick(disable, Qt::LeftButton); },
        .check =
            [open, bench](FaultKind kind) -> QString {
                // Every kind, including an accepted disable, must leave the details dialog open.
                if (!open)
                    return "the details dialog must stay open";
                const QStringList shown = bench->messages();
                // This default covers every fault except the two handled below. An odd byte counts
                // as accepted, and StatusFalse has its own refusal text. Exactly one message must
                // match.
                QString wanted = "Sorry, Server is not responding, Please try again later.";
                if (kind == FaultKind::InvalidUtf8)
                    wanted = "Category disabled";
                else if (kind == FaultKind::StatusFalse)
                    wanted = "The category could not be disabled.";
                return FaultBench::expect(shown == QStringList{wanted}, "shown: " + shown.join(" | "));
            },
    };
})

FAULT_ROW("brands/add", "inventory/addItem.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The label sits beneath the form on the navigator. After an accepted brand, the navigator's
    // current page must be this label.
    auto *home = new QLabel("brands");
    auto *form = b.push(home, new AddNewItem(b.ctx));
    if (!form)
        return std::nullopt;
    // A vendor is picked before the act. The selector dialog's rows are found by the object name
    // "vendorRows", and the first card's centre is clicked. With no dialog or no rows there is no
    // run.
    form->showVendorSelector();
    auto *rows = b.nav.topDialog() ? b.nav.topDialog()->findChild<CardList *>("vendorRows") : nullptr;
    if (!rows || rows->count() == 0)
        return std::nullopt;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->cardRect(0).center());
    Navigator *nav = &b.nav;
    return formRun(
        b,
        [form] {
            form->nameEdit()->setText("Fault Probe");
            form->fastCodeEdit()->setText("FP1");
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        },
        // An accepted brand closes (and deletes) the form.
        [f = QPointer(form)] { return f && f->busy(); },
        [nav, f = QPointer(form)] { return f && nav->current() == f && f->nameEdit()->text() == "Fault Probe"; },
        [nav, home] { return FaultBench::expect(nav->current() == home, "an accepted brand closes the form"); });
})

FAULT_ROW("brands/edit", "inventory/updateItem.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = new QLabel("brands");
    auto *form = b.push(home, new editItemDetail(DemoRecords::firstOf("items"), b.ctx));
    if (!form)
        return std::nullopt;
    Navigator *nav = &b.nav;
    return formRun(
        b,
        [form] {
            // The current name is kept and " X" is appended, so the submission differs from the
            // stored brand.
            form->nameEdit()->setText(form->nameEdit()->text() + " X");
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        },
        [f = QPointer(form)] { return f && f->busy(); }, [nav, f = QPointer(form)] { return f && nav->current() == f; },
        [nav, home] { return FaultBench::expect(nav->current() == home, "an accepted edit closes the form"); });
})

namespace {
// A brand and an active category, linked (or not) on the server.
struct Link
{
    // Both are id strings read from the demo records, used to find the category's checkbox on the
    // page.
    QString item, category;
};

// The item is the first demo item. The category is the last record in the box's catList whose
// status is "1", because the loop keeps overwriting without stopping. With statuses "1", "2", "1",
// the third category wins.
std::optional<Link> setLink(FaultBench &b, bool linked)
{
    const QString item = JsonText::of(DemoRecords::firstOf("items"), "ItemNum_SID");
    QString category;
    // A missing box entry becomes an empty array. The loop then finds nothing and the function
    // returns no link.
    const QJsonArray cats = BoxAccess::get("DovrelantBox", "catList").value_or(QJsonValue()).toArray();
    for (const QJsonValue &c : cats)
        if (JsonText::of(c.toObject(), "status") == "1")
            category = JsonText::of(c.toObject(), "categoryNum_SID");
    if (item.isEmpty() || category.isEmpty())
        return std::nullopt;
    // The link is set straight on the server, bypassing the app: "0" is sent when `linked` is true
    // and "7" otherwise. This happens before the page loads, so the page reads the state it should
    // start from.
    b.server.post("inventory/assigncatitem.php",
                  b.session() + StandinProcess::Fields{{"ItemNum_SID", item}, {"categoryNum_SID", category},
                                                       {"status", linked ? "0" : "7"}});
    return Link{item, category};
}
} // namespace

FAULT_ROW("brands/category links", "inventory/getCatData.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const auto link = setLink(b, true);
    if (!link)
        return std::nullopt;
    auto *page = b.show(new viewItemCat(link->item, b.ctx));
    // The row only runs if the page shows the category's box already ticked. That initial state is
    // what a failed reload must keep.
    if (!page || !page->box(link->category) || !page->box(link->category)->isChecked())
        return std::nullopt;
    // The server is changed after the first read. The box stays ticked only if the reload fails,
    // and unticks if the reload is read.
    setLink(b, false); // a reload that worked would untick it
    const QString category = link->category;
    return FaultRun{
        .act = [page] { page->loader()->reload(); },
        .check =
            [page, category](FaultKind kind) -> QString {
                QCheckBox *box = page->box(category);
                if (!box)
                    return "the category's card is gone";
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!box->isChecked(), "a list with an odd byte must still be read");
                return FaultBench::expect(box->isChecked(), "a failed load must keep the previous links");
            },
        .utf8After = "\"categoryName\":\"",
    };
})

FAULT_ROW("brands/link a category", "inventory/assigncatitem.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The link is cleared first, so the page must open with the box unticked.
    const auto link = setLink(b, false);
    if (!link)
        return std::nullopt;
    auto *page = b.show(new viewItemCat(link->item, b.ctx));
    if (!page || !page->box(link->category) || page->box(link->category)->isChecked())
        return std::nullopt;
    const QString category = link->category;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [page, category] { QTest::mouseClick(page->box(category), Qt::LeftButton); },
        .check =
            [page, category, bench](FaultKind kind) -> QString {
                QCheckBox *box = page->box(category);
                if (!box)
                    return "the category's card is gone";
                // A link change shows no message under any kind, including an accepted one.
                if (!bench->messages().isEmpty())
                    return "a link change shows nothing, yet: " + bench->messages().join(" | ");
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(box->isChecked(), "an accepted link must show after the reload");
                return FaultBench::expect(!box->isChecked(), "a failed change must leave the box as it was");
            },
    };
})

namespace {
// These three fields are filled by key. The add row's checks look only at "variety".
void fillProduct(VarietyForm *form)
{
    form->field("ItemNumberAssigned")->edit()->setText("4401");
    form->field("variety")->edit()->setText("Fault Probe");
    form->field("vintage")->edit()->setText("2019");
}
} // namespace

FAULT_ROW("products/add", "inventory/addvarity.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = new QLabel("brand");
    // The new product is tied to the first demo item's ItemNum_SID.
    auto *page = b.push(home, new AddNewVaratiy(b.ctx, JsonText::of(DemoRecords::firstOf("items"), "ItemNum_SID")));
    if (!page)
        return std::nullopt;
    VarietyForm *form = page->form();
    Navigator *nav = &b.nav;
    return formRun(
        b,
        [form] {
            fillProduct(form);
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        },
        [f = QPointer(form)] { return f && f->busy(); },
        [nav, p = QPointer(page), f = QPointer(form)] {
            // The page and the form must both still exist, the page must be current, and the typed
            // variety must still be there. The QPointers keep these reads off a deleted form.
            return p && f && nav->current() == p && f->field("variety")->text() == "Fault Probe";
        },
        [nav, home] { return FaultBench::expect(nav->current() == home, "an accepted product closes the form"); });
})

FAULT_ROW("products/edit", "inventory/updatevarity.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QJsonObject product = DemoRecords::firstOf("varieties");
    auto *home = new QLabel("brand");
    auto *page = b.push(home, new EditVaratiy(b.ctx, JsonText::of(product, "itemNum_SID"),
                                              JsonText::of(product, "varietyNum_SID"), product));
    // No run without the page's form, since the act and the checks all go through it.
    if (!page || !page->form())
        return std::nullopt;
    VarietyForm *form = page->form();
    Navigator *nav = &b.nav;
    return formRun(
        b,
        [form] {
            // Only the variety is changed. The other fields keep what the record loaded.
            form->field("variety")->edit()->setText("Fault Probe");
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        },
        [f = QPointer(form)] { return f && f->busy(); },
        [nav, p = QPointer(page), f = QPointer(form)] {
            return p && f && nav->current() == p && f->field("variety")->text() == "Fault Probe";
        },
        [nav, home] { return FaultBench::expect(nav->current() == home, "an accepted edit closes the form"); });
})
