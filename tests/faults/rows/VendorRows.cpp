// The vendors' requests: enabling and disabling from the details dialog, the
// add and edit forms, and the reference download the add form waits for.
// The lists themselves read the main box and post nothing.
#include "FaultRow.h"

#include "Navigator.h"
#include "OverlayDialog.h"
#include "ProgressIndicator.h"
#include "ValidatedField.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/vendor_screen/ListVendors.h"
#include "screens/macOs/vendor_screen/UpdateVendorData.h"
#include "screens/macOs/vendor_screen/VendorForm.h"
#include "screens/macOs/vendor_screen/addNewVendor.h"
#include "widgets/CardList.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

int serial = 0; // the server keeps what a reset or a bad byte let through: names stay unique

QJsonArray serverVendors(FaultBench &b)
{
    return b.server.post("downloadAllData.php", b.session() + StandinProcess::Fields{{"action", "1"}, {"type", "0"}})
        .value("vendorsData")
        .toArray();
}

// The vendor `id` given `status` on the server, and the server's vendors
// written into the main box as a download would: each case starts where the
// last left off, whatever a reset or a bad byte let through.
void putBack(FaultBench &b, const QString &id, const QString &status)
{
    b.server.post("vendors/enableDisableVendor.php",
                  b.session() + StandinProcess::Fields{{"action", status}, {"vendorID_SID", id}});
    BoxAccess::put(QStringLiteral("DovrelantBox"), QStringLiteral("vendorList"), serverVendors(b));
}

// The same vendor for every case of a row: the first of `status` at the first case.
QString vendorOf(FaultBench &b, const QString &status)
{
    for (const QJsonValue &v : serverVendors(b))
        if (v.toObject().value("status").toString() == status)
            return v.toObject().value("vendorID_SID").toString();
    return {};
}

// The details dialog of vendor `id`, put back to `status` first, opened by
// a tap on its card in the list of that status, and its button `buttonName`.
struct Details
{
    ListVendors *list = nullptr;
    OverlayDialog *dialog = nullptr;
    QPushButton *button = nullptr;
};
Details openDetails(FaultBench &b, const QString &id, const QString &status, const char *buttonName)
{
    if (id.isEmpty())
        return {};
    putBack(b, id, status);
    auto *list = b.show(new ListVendors(b.ctx, status));
    if (!list || !list->cards())
        return {};
    int row = -1;
    for (int i = 0; i < list->shownVendors().size(); ++i)
        if (list->shownVendors().at(i).value("vendorID_SID").toString() == id)
            row = i;
    if (row < 0)
        return {};
    CardList *cards = list->cards();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(row).topLeft() + QPoint(60, 18));
    OverlayDialog *dialog = b.nav.topDialog();
    return {list, dialog, dialog ? dialog->findChild<QPushButton *>(QLatin1String(buttonName)) : nullptr};
}

// Disabling or enabling from the details dialog of `id`, listed under
// `status`: a failed post keeps the dialog with its button usable again,
// with the error toast where the reply could not be read and silence where
// the server answered otherwise; a change taken closes it with its toast.
std::optional<FaultRun> statusChange(FaultBench &b, const QString &id, const QString &status, const char *buttonName,
                                     const QString &taken)
{
    const Details d = openDetails(b, id, status, buttonName);
    if (!d.button)
        return std::nullopt;
    QPointer<OverlayDialog> open(d.dialog);
    QPointer<QPushButton> pressed(d.button);
    QPushButton *button = d.button;
    ListVendors *list = d.list;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [button] { QTest::mouseClick(button, Qt::LeftButton); },
        .check =
            [open, pressed, bench, list, id, taken](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                if (kind == FaultKind::InvalidUtf8) {
                    for (const QJsonObject &v : list->shownVendors())
                        if (v.value("vendorID_SID").toString() == id)
                            return "a change taken moves the vendor out of this list";
                    return FaultBench::expect(!open && shown == QStringList{taken},
                                              "a change taken closes the dialog with its toast; shown: " + shown.join(" | "));
                }
                if (!open || !open->isVisible() || !pressed || !pressed->isEnabled())
                    return "the dialog must stay open, its button ready for another try";
                // A refusal or another HTTP status is silent; a reply that could not be read is said so.
                const bool unread = kind == FaultKind::NotJson || kind == FaultKind::WrongType
                                    || kind == FaultKind::Timeout || kind == FaultKind::Reset
                                    || kind == FaultKind::Oversize;
                const QStringList wanted = unread ? QStringList{"Sorry, Server is not responding, Please try again later."}
                                                  : QStringList{};
                return FaultBench::expect(shown == wanted, "shown: " + shown.join(" | "));
            },
    };
}

// A vendor form sent under a fault: anything but success keeps the form as
// the user left it, silently, ready to be sent again; a post taken closes
// the form once the download has run.
FaultRun formRun(FaultBench &b, QWidget *home, QWidget *page, VendorForm *form, const QString &producer)
{
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [form] { QTest::mouseClick(form->submitButton(), Qt::LeftButton); },
        .check =
            [nav, bench, home, page, form, producer](FaultKind kind) -> QString {
                if (!bench->messages().isEmpty())
                    return "a vendor form shows no message, yet shows " + bench->messages().join(" | ");
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(nav->current() == home, "a post taken closes the form");
                if (nav->current() != page || form->field("producer")->text() != producer)
                    return "the form must stay with what the user entered";
                return FaultBench::expect(form->submitButton()->isEnabled() && !form->progress()->isVisible(),
                                          "the button must be ready again, the indicator gone");
            },
    };
}

QString probeName()
{
    const int n = ++serial;
    return QStringLiteral("Probe Vendor ") + QChar(u'A' + n % 26) + QChar(u'a' + n / 26 % 26);
}

} // namespace

FAULT_ROW("vendors/disable", "vendors/enableDisableVendor.php", [](FaultBench &b) -> std::optional<FaultRun> {
    static const QString id = vendorOf(b, "0");
    return statusChange(b, id, "0", "disableVendor", "Vendor Blocked Successfully.");
})

FAULT_ROW("vendors/enable", "vendors/enableDisableVendor.php", [](FaultBench &b) -> std::optional<FaultRun> {
    static const QString id = vendorOf(b, "1");
    return statusChange(b, id, "1", "enableVendor", "Vendor Updated.");
})

FAULT_ROW("vendors/add", "vendors/addnewvendor.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = new QLabel("vendors");
    auto *page = b.push(home, new addNewVendor(b.ctx));
    VendorForm *form = page ? page->findChild<VendorForm *>() : nullptr;
    if (!form)
        return std::nullopt;
    const QString name = probeName();
    form->field("producer")->setText(name);
    form->field("contactNumber")->setText("555 0100");
    return formRun(b, home, page, form, name);
})

FAULT_ROW("vendors/edit", "vendors/updatevendor.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QJsonArray vendors = serverVendors(b);
    if (vendors.isEmpty())
        return std::nullopt;
    const QJsonObject record = vendors.first().toObject();
    auto *home = new QLabel("vendors");
    auto *page = b.push(home, new UpdateVendorData(record.value("vendorID_SID").toString(), b.ctx.accNum,
                                                   b.ctx.userNum, b.ctx.token, record));
    VendorForm *form = page ? page->findChild<VendorForm *>() : nullptr;
    if (!form)
        return std::nullopt;
    form->field("phone2")->setText("555 0199");
    return formRun(b, home, page, form, record.value("producer").toString());
})

// The add taken, its download failing: the form closes all the same, silently.
FAULT_ROW("vendors/download after an add", "downloadAllData.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = new QLabel("vendors");
    auto *page = b.push(home, new addNewVendor(b.ctx));
    VendorForm *form = page ? page->findChild<VendorForm *>() : nullptr;
    if (!form)
        return std::nullopt;
    form->field("producer")->setText(probeName());
    Navigator *nav = &b.nav;
    const FaultBench *bench = &b;
    FaultRun run{
        .act = [form] { QTest::mouseClick(form->submitButton(), Qt::LeftButton); },
        .check =
            [nav, bench, home](FaultKind) -> QString {
                if (!bench->messages().isEmpty())
                    return "the download reports nothing, yet shows " + bench->messages().join(" | ");
                return FaultBench::expect(nav->current() == home, "the form closes whatever the download did");
            },
        .utf8After = "\"producer\":\"",
        .bigReply = true,
    };
    return run;
})

// A disable taken, the download after it failing: the list is read again, the
// toast shown and the dialog closed all the same.
FAULT_ROW("vendors/download after a disable", "downloadAllData.php", [](FaultBench &b) -> std::optional<FaultRun> {
    static const QString id = vendorOf(b, "0");
    const Details d = openDetails(b, id, "0", "disableVendor");
    if (!d.button)
        return std::nullopt;
    QPointer<OverlayDialog> open(d.dialog);
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [button = d.button] { QTest::mouseClick(button, Qt::LeftButton); },
        .check =
            [open, bench](FaultKind) -> QString {
                const QStringList shown = bench->messages();
                return FaultBench::expect(!open && shown == QStringList{"Vendor Blocked Successfully."},
                                          "the dialog closes with its toast whatever the download did; shown: "
                                              + shown.join(" | "));
            },
        .utf8After = "\"producer\":\"",
        .bigReply = true,
    };
})
