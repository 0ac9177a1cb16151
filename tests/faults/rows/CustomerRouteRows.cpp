// The customers' and routes' requests: a customer disabled and given a logo,
// the add and update forms, the route list and the new-route form, and the
// two route checklists with their reads and ticks.
#include "FaultRow.h"

#include "DemoRecords.h"
#include "ImagePicker.h"
#include "JsonText.h"
#include "Navigator.h"
#include "NetworkImage.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "TinyHttpServer.h"
#include "ValidatedField.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/customers_screen/AddNewCustomer.h"
#include "screens/macOs/customers_screen/CustomerDetailsDialog.h"
#include "screens/macOs/customers_screen/CustomerForm.h"
#include "screens/macOs/customers_screen/UpdateCustomerData.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/routes_screens/AddNewRoute.h"
#include "screens/macOs/routes_screens/AssignDriverRoutes.h"
#include "screens/macOs/routes_screens/AssignRouteCustomer.h"
#include "screens/macOs/routes_screens/ListRoutes.h"
#include "widgets/CardList.h"
#include "widgets/CustomerSelectorDialog.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The toast expected for failures that are not silent. Both the status-change check and its toast
// comparison use it.
const QString serverBusy = QStringLiteral("Sorry, Server is not responding, Please try again later.");

// Only the full download is counted here. The callers compare it with a count taken just before
// the submission.
int downloads(FaultBench &b)
{
    return int(b.server.requests(QStringLiteral("downloadAllData.php")).size());
}

// The box's first customer of `custStatus` ("1" enabled, "2" disabled), put
// in that state again on the server in case an earlier case's reset let a
// status change through (the change's `action` is the status it sets).
QJsonObject customerOfStatus(FaultBench &b, const QString &status)
{
    // A missing customers list becomes an empty array, and the function then returns an empty
    // object. Callers test that with isEmpty.
    const QJsonArray all = BoxAccess::get(QStringLiteral("DovrelantBox"), QStringLiteral("customers"))
                               .value_or(QJsonValue())
                               .toArray();
    for (const QJsonValue &v : all) {
        const QJsonObject c = v.toObject();
        // The status is compared as text, so "1" and "2" must match the box's strings exactly.
        if (JsonText::of(c, QStringLiteral("custStatus")) != status)
            continue;
        // The status change is posted directly to the server with `action` set to the status the
        // customer already has in the box. This undoes any change a previous case left behind.
        b.server.post(QStringLiteral("customers/enable_disable.php"),
                      b.session() + StandinProcess::Fields{{"custId_SID", JsonText::of(c, QStringLiteral("custId_SID"))},
                                                           {"action", status}});
        // Returns the box's record, not the server's reply, so the fields are those the app itself
        // holds.
        return c;
    }
    return {};
}

QJsonObject enabledCustomer(FaultBench &b)
{
    return customerOfStatus(b, QStringLiteral("1"));
}

// Drivers are asked for directly from the server. The result is the first one's driver_ID, or an
// empty string when accData is missing or empty.
QString firstDriver(FaultBench &b)
{
    const QJsonArray drivers = b.server
                                   .post(QStringLiteral("drivers/getDrivers.php"),
                                         b.session() + StandinProcess::Fields{{"action", "1"}, {"status", "0"}})
                                   .value(QStringLiteral("accData"))
                                   .toArray();
    return drivers.isEmpty() ? QString() : JsonText::of(drivers.first().toObject(), QStringLiteral("driver_ID"));
}

// A form's submission under a fault: the page stays with its entries, its
// progress indicator hidden, nothing shown and no download started; with an
// odd byte the submission was accepted, shown by `accepted`.
FaultRun formRun(FaultBench &b, std::function<void()> fill, QPushButton *submit, std::function<bool()> busy,
                 std::function<bool()> kept, std::function<QString()> accepted)
{
    FaultBench *bench = &b;
    // The act and check lambdas each hold their own copy of the captures. The shared int lets the
    // count taken in the act be seen by the check.
    auto before = std::make_shared<int>(0);
    return FaultRun{
        .act =
            [=] {
                // The form is filled before the downloads are counted. Only downloads that follow
                // the click itself are compared.
                fill();
                *before = downloads(*bench);
                QTest::mouseClick(submit, Qt::LeftButton);
            },
        .check =
            [=](FaultKind kind) -> QString {
                // A shown progress indicator fails every kind. An odd byte then goes straight to
                // `accepted`, skipping the download, message and entry checks.
                if (busy())
                    return "the progress indicator must be hidden once the request has ended";
                if (kind == FaultKind::InvalidUtf8)
                    return accepted();
                if (downloads(*bench) != *before)
                    return "a failed submission must not refresh the main box";
                if (!bench->messages().isEmpty())
                    return "a failed submission ends silently, yet shows " + bench->messages().join(" | ");
                return FaultBench::expect(kept(), "the form must stay with its entries");
            },
    };
}

// A pushed page closed after its accepted submission and the download.
QString closedAfterDownload(FaultBench *b, QWidget *home)
{
    // An empty string means the page closed and a download happened. The selector row relies on
    // this before adding its own check.
    if (b->nav.current() != home)
        return "an accepted submission closes the form";
    // The download count is absolute here. Any download recorded on the bench satisfies it.
    return FaultBench::expect(downloads(*b) > 0, "an accepted submission refreshes the main box");
}

// A route checklist read again: a failed read keeps the routes and ticks
// of the read before.
// The wrong type goes on a list the read takes (`listKey`), not on `status`:
// a true `status` with a list that is not one must keep the lists too.
QMap<FaultKind, QMap<QString, QString>> listNotAList(const QString &listKey)
{
    // The map has one entry, so only the WrongType fault is shaped. It replaces `listKey` with the
    // JSON string "none".
    return {{FaultKind::WrongType, {{"setKey", listKey}, {"value", "\"none\""}}}};
}

FaultRun checklistReload(RouteChecklist *page, const QString &listKey)
{
    // The route count and ticked routes are taken when the run is built, before the act. The check
    // compares against this earlier read.
    const int routes = int(page->allRoutes().size());
    const QStringList linked = page->linkedRoutes();
    return FaultRun{
        .act = [page] { page->loader()->reload(); },
        .check =
            [page, routes, linked](FaultKind) -> QString {
                // All three must hold: the same number of routes, the same ticked list in the same
                // order, and exactly that many rows in the card model.
                return FaultBench::expect(page->allRoutes().size() == routes && page->linkedRoutes() == linked
                                              && page->cards() && page->cards()->model()->rowCount() == routes,
                                          "the checklist must keep the routes and ticks it showed");
            },
        .faults = listNotAList(listKey),
    };
}

// A checklist pushed as its opener does: a failed first read shows an empty
// page (and no progress indicator); with an odd byte, every route.
template <class T> FaultRun checklistOpened(FaultBench &b, std::function<T *()> make, const QString &listKey)
{
    // The pointer is shared with b.pushing so the check reads whatever page is recorded there.
    // QPointer becomes null if that page is deleted.
    auto opened = std::make_shared<QPointer<T>>();
    // The full route list is read from the server before any fault, with custId_SID "0". It is the
    // row count an accepted read must show.
    const qsizetype all = b.server
                              .post(QStringLiteral("routes/getRoutes.php"),
                                    b.session() + StandinProcess::Fields{{"action", "1"}, {"custId_SID", "0"}})
                              .value(QStringLiteral("accData"))
                              .toArray()
                              .size();
    return FaultRun{
        .act = b.pushing<T>(std::move(make), opened),
        .check =
            [opened, all](FaultKind kind) -> QString {
                T *page = *opened;
                // A page still loading fails as well. The check expects the read to have ended.
                if (!page || !page->cards() || page->loader()->isLoading())
                    return "the checklist must stay open and show its page";
                const int shown = page->cards()->model()->rowCount();
                // `all > 0` keeps an empty server list from passing trivially, since zero rows
                // would equal zero routes.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(all > 0 && shown == all, "a read with one odd byte shows every route");
                // A failed first read must show no rows and no ticked routes.
                return FaultBench::expect(shown == 0 && page->linkedRoutes().isEmpty(),
                                          "a failed first read shows an empty page");
            },
        .faults = listNotAList(listKey),
    };
}

// A tick tapped under a fault on the toggle: the tick stays as it was and no
// read starts; with an odd byte the toggle was accepted and the new read
// shows the tick the server now gives.
FaultRun checklistToggle(FaultBench &b, RouteChecklist *page)
{
    FaultBench *bench = &b;
    // The first route's routeID, or an empty string if there are none. loadedChecklist has already
    // required a nonempty list.
    const QString route = JsonText::of(page->allRoutes().value(0), QStringLiteral("routeID"));
    const bool ticked = page->checkRoute(route);
    // The page's own read script is counted, so each checklist is checked against the script it
    // uses to reload.
    const QString read = page->scripts().read;
    auto readsBefore = std::make_shared<qsizetype>(0);
    return FaultRun{
        .act =
            [=] {
                *readsBefore = bench->server.requests(read).size();
                // The tick is clicked at the centre of row 0's tick button inside the cards'
                // viewport, not through a widget.
                QTest::mouseClick(page->cards()->viewport(), Qt::LeftButton, {},
                                  page->cards()->buttonRect(0, RouteChecklist::tickButton).center());
            },
        .check =
            [=](FaultKind kind) -> QString {
                // An accepted toggle only needs the tick turned. The read count is not checked for
                // it.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(page->checkRoute(route) != ticked, "an accepted toggle turns the tick");
                if (bench->server.requests(read).size() != *readsBefore)
                    return "a failed toggle must not read the routes again";
                return FaultBench::expect(page->checkRoute(route) == ticked, "a failed toggle leaves the tick as it was");
            },
    };
}

template <class T> T *loadedChecklist(FaultBench &b, T *page)
{
    // The page is pushed over a placeholder label. A null return, no routes or no cards means the
    // caller gets no run.
    page = b.push(new QLabel(QStringLiteral("list")), page);
    if (!page || page->allRoutes().isEmpty() || !page->cards())
        return nullptr;
    return page;
}

// "Disable Customer" in the enabled list's dialog or "Enable Customer" in the
// disabled list's (their fields go in another order): a refusal or any HTTP
// status but 200 leaves the dialog open in silence, every other failure shows
// the error toast; an accepted change rebuilds the customers home.
std::optional<FaultRun> statusChangeRun(FaultBench &b, bool enabled)
{
    // The customer is reset on the server to the status of the list being shown. "1" is used for
    // the enabled list and "2" for the disabled one.
    const QJsonObject customer = customerOfStatus(b, enabled ? QStringLiteral("1") : QStringLiteral("2"));
    auto *list = b.show(new QLabel(QStringLiteral("customers")));
    if (customer.isEmpty() || !list)
        return std::nullopt;
    // The dialog opens over the placeholder label. `enabled` picks which variant opens and so
    // which button it holds.
    QPointer<OverlayDialog> dialog = CustomerDetailsDialog::open(list, b.ctx, customer, b.window()->size(), enabled);
    // The button is found by object name. No dialog or no button yields no run.
    QPushButton *button = dialog ? dialog->findChild<QPushButton *>(enabled ? QStringLiteral("disableCustomer")
                                                                            : QStringLiteral("enableCustomer"))
                                 : nullptr;
    if (!button)
        return std::nullopt;
    FaultBench *bench = &b;
    const QString accepted = enabled ? QStringLiteral("User Blocked Successfully.") : QStringLiteral("User Enabled Successfully.");
    auto before = std::make_shared<int>(0);
    return FaultRun{
        .act =
            [bench, button, before] {
                *before = downloads(*bench);
                QTest::mouseClick(button, Qt::LeftButton);
            },
        .check =
            [bench, dialog, before, accepted](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                // Acceptance is judged before the dialog check. The current page must have become
                // a customerHomePage and exactly the matching message shown.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(qobject_cast<customerHomePage *>(bench->nav.current())
                                                  && shown == QStringList{accepted},
                                              "an accepted change rebuilds the customers home and says so; shown: "
                                                  + shown.join(" | "));
                // isClosing counts a dialog that is on its way out as already closed.
                if (!dialog || dialog->isClosing())
                    return "the details dialog must stay open";
                if (downloads(*bench) != *before)
                    return "a failed status change must not refresh the main box";
                // A redirect is not followed: it arrives as its own status, 307, one of the statuses
                // other than 200 that end in silence, like a 500.
                const bool silent =
                    kind == FaultKind::Http500 || kind == FaultKind::StatusFalse || kind == FaultKind::Redirect;
                // The silent kinds must show nothing. Every other fault must show exactly one
                // serverBusy toast.
                return FaultBench::expect(shown == (silent ? QStringList() : QStringList{serverBusy}),
                                          "shown: " + shown.join(" | "));
            },
    };
}

} // namespace

// `true` takes the enabled customer and its disable button. The row below passes `false` for the
// disabled customer and its enable button.
FAULT_ROW("customers/disable", "customers/enable_disable.php",
          [](FaultBench &b) -> std::optional<FaultRun> { return statusChangeRun(b, true); })

FAULT_ROW("customers/enable", "customers/enable_disable.php",
          [](FaultBench &b) -> std::optional<FaultRun> { return statusChangeRun(b, false); })

FAULT_ROW("customers/logo", "customers/updateCustomerImg.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QJsonObject customer = enabledCustomer(b);
    auto *list = b.show(new QLabel(QStringLiteral("customers")));
    if (customer.isEmpty() || !list)
        return std::nullopt;
    QPointer<OverlayDialog> dialog = CustomerDetailsDialog::open(list, b.ctx, customer, b.window()->size(), true);
    NetworkImage *logo = dialog ? dialog->findChild<NetworkImage *>(QStringLiteral("customerLogo")) : nullptr;
    if (!logo)
        return std::nullopt;
    // A 32-pixel PNG from the test server serves as the picked image.
    const QByteArray picture = TinyHttpServer::png(32);
    // The picker is replaced so the click hands over this image at once, without a file dialog.
    ImagePicker::setPicker([picture](QWidget *, ImagePicker::Picked picked) { picked(picture); });
    FaultBench *bench = &b;
    auto before = std::make_shared<int>(0);
    return FaultRun{
        .act =
            [bench, logo, before] {
                *before = downloads(*bench);
                // The click lands on the logo's centre, which is what opens the picker.
                QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
            },
        .check =
            [bench, dialog, before](FaultKind kind) -> QString {
                // The picker is cleared first thing in the check, for every kind, so later cases
                // get the default back.
                ImagePicker::setPicker({});
                const QStringList shown = bench->messages();
                // An accepted logo must close the dialog and show exactly "Logo Updated
                // Successfully.".
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect((!dialog || dialog->isClosing())
                                                  && shown == QStringList{"Logo Updated Successfully."},
                                              "an accepted logo closes the dialog and says so; shown: " + shown.join(" | "));
                if (!dialog || dialog->isClosing())
                    return "the details dialog must stay open";
                if (downloads(*bench) != *before)
                    return "a failed upload must not refresh the main box";
                return FaultBench::expect(shown.isEmpty(), "a failed upload is silent, yet shows " + shown.join(" | "));
            },
    };
})

FAULT_ROW("customers/add", "customers/addNewCust.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = new QLabel(QStringLiteral("customers"));
    auto *page = b.push(home, new AddNewCustomer(b.ctx));
    if (!page || !page->form())
        return std::nullopt;
    CustomerForm *form = page->form();
    FaultBench *bench = &b;
    // An accepted customer closes the page (deleted later): the checks must not reach into it then.
    QPointer<AddNewCustomer> open(page);
    // Seven fields, filled in this order by key. The kept check looks only at the name.
    const QList<QPair<QString, QString>> entries = {{"name", "Fault Probe Cellars"}, {"addr", "1 Probe Street"},
                                                    {"city", "Portland"},           {"st", "OR"},
                                                    {"zip", "97209"},               {"county", "Multnomah"},
                                                    {"email", "probe@customer.test"}};
    return formRun(
        b,
        [form, entries] {
            for (const auto &e : entries)
                form->field(e.first)->edit()->setText(e.second);
        },
        page->submitButton(), [open] { return open && open->busy(); },
        [open, form] {
            // The `open &&` short-circuit keeps the form from being read after an accepted
            // customer has deleted the page.
            return open && form->field(QStringLiteral("name"))->text() == QLatin1String("Fault Probe Cellars");
        },
        [bench, home] { return closedAfterDownload(bench, home); });
})

// The form that the dashboard's customer selector pushes: whatever the
// outcome, the selector waits beneath it, still open.
FAULT_ROW("customers/add from selector", "customers/addNewCust.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *home = b.show(new dashboardHome(b.ctx));
    if (!home)
        return std::nullopt;
    // The selector is held in a QPointer so later checks can see it closed or deleted.
    QPointer<CustomerSelectorDialog> selector = home->showCustomerSelector();
    // Clicking its add button pushes the AddNewCustomer page, which becomes the navigator's
    // current page.
    QTest::mouseClick(selector->addCustomerButton(), Qt::LeftButton);
    QPointer<AddNewCustomer> page = qobject_cast<AddNewCustomer *>(b.nav.current());
    // The page must be current, the bench must settle, and the form must exist. Otherwise there is
    // no run.
    if (!page || !b.settle() || !page->form())
        return std::nullopt;
    CustomerForm *form = page->form();
    FaultBench *bench = &b;
    // The current millisecond count is appended, so each run submits a name not sent before.
    const QString name = QStringLiteral("Selector Probe ") + QString::number(QDateTime::currentMSecsSinceEpoch());
    return formRun(
        b,
        [form, name] {
            const QList<QPair<QString, QString>> entries = {{"name", name},     {"addr", "2 Probe Street"},
                                                            {"city", "Salem"},  {"st", "OR"},
                                                            {"zip", "97301"},   {"county", "Marion"},
                                                            {"email", "selector@customer.test"}};
            for (const auto &e : entries)
                form->field(e.first)->edit()->setText(e.second);
        },
        page->submitButton(), [page] { return page && page->busy(); },
        [page, form, selector, name] {
            // A failure must also leave the selector open beneath the form.
            return page && form->field(QStringLiteral("name"))->text() == name && selector && !selector->isClosing();
        },
        [bench, home, selector] {
            // The page must first have returned to the dashboard after a download. Only then is
            // the selector checked for still being open and visible.
            if (const QString why = closedAfterDownload(bench, home); !why.isEmpty())
                return why;
            return FaultBench::expect(selector && !selector->isClosing() && selector->isVisible(),
                                      "the selector waits beneath the form, still open");
        });
})

FAULT_ROW("customers/update", "customers/updateCustomer.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QJsonObject customer = enabledCustomer(b);
    if (customer.isEmpty())
        return std::nullopt;
    auto *home = new QLabel(QStringLiteral("customers"));
    // The customer record is handed over as its full JSON text, beside its id.
    auto *page = b.push(home, new UpdateCustomerData(b.ctx, JsonText::of(customer, QStringLiteral("custId_SID")),
                                                     QString::fromUtf8(QJsonDocument(customer).toJson())));
    if (!page || !page->form())
        return std::nullopt;
    CustomerForm *form = page->form();
    FaultBench *bench = &b;
    return formRun(
        b, [form] { form->field(QStringLiteral("addr2"))->edit()->setText(QStringLiteral("Suite Probe")); },
        page->submitButton(), [] { return false; },
        [form] { return form->field(QStringLiteral("addr2"))->text() == QLatin1String("Suite Probe"); },
        [bench, home] { return closedAfterDownload(bench, home); });
})

FAULT_ROW("routes/list", "routes/getRoutes.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *list = b.show(new ListRoutes(b.ctx));
    if (!list || list->shownCount() == 0)
        return std::nullopt;
    // The count is taken before any fault, from a read that worked.
    const int all = list->shownCount();
    // The route list empties its rows before it asks: a failed read shows none.
    FaultRun run = FaultBench::listReload([list] { list->loader()->reload(); }, [list] { return list->shownCount(); }, 0, all);
    // The wrong type is placed on the accData list the route read uses.
    run.faults = listNotAList(QStringLiteral("accData"));
    return run;
})

FAULT_ROW("routes/add", "routes/addNewRoute.php", [](FaultBench &b) -> std::optional<FaultRun> {
    auto *page = b.show(new AddNewRoute(b.ctx));
    if (!page)
        return std::nullopt;
    FaultBench *bench = &b;
    // Each key is filled with "Probe " before it, e.g. "Probe RouteName". Only RouteName is
    // checked afterwards.
    const QStringList keys = {"RouteName", "RouteCity", "RouteState"};
    return formRun(
        b,
        [page, keys] {
            for (const QString &k : keys)
                page->field(k)->edit()->setText(QStringLiteral("Probe ") + k);
        },
        page->submitButton(), [page] { return page->busy(); },
        [page] { return page->field(QStringLiteral("RouteName"))->text() == QLatin1String("Probe RouteName"); },
        [bench, page] {
            // An accepted route must show exactly this message and empty the RouteName field.
            return FaultBench::expect(bench->messages() == QStringList{"New Route Added Successfully"}
                                          && page->field(QStringLiteral("RouteName"))->text().isEmpty(),
                                      "an accepted route empties the form and says so");
        });
})

FAULT_ROW("routes/customer checklist", "routes/getRoutes.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QJsonObject customer = enabledCustomer(b);
    // The checklist is built for the enabled customer found above. The wrong type goes on
    // custData.
    auto *page = loadedChecklist(b, new AssignRouteCustomer(b.ctx, JsonText::of(customer, QStringLiteral("custId_SID"))));
    if (!page)
        return std::nullopt;
    return checklistReload(page, QStringLiteral("custData"));
})

FAULT_ROW("routes/customer checklist opened", "routes/getRoutes.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QString custId = JsonText::of(enabledCustomer(b), QStringLiteral("custId_SID"));
    // The placeholder label is shown first, standing in for the customers page that opens the
    // checklist.
    if (custId.isEmpty() || !b.show(new QLabel(QStringLiteral("customers"))))
        return std::nullopt;
    // The context is copied into the factory because the page is built later, when the act runs.
    AccountContext ctx = b.ctx;
    return checklistOpened<AssignRouteCustomer>(
        b, [ctx, custId] { return new AssignRouteCustomer(ctx, custId); }, QStringLiteral("custData"));
})

FAULT_ROW("routes/customer tick", "routes/assignRouteCustomer.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QJsonObject customer = enabledCustomer(b);
    auto *page = loadedChecklist(b, new AssignRouteCustomer(b.ctx, JsonText::of(customer, QStringLiteral("custId_SID"))));
    if (!page)
        return std::nullopt;
    return checklistToggle(b, page);
})

FAULT_ROW("routes/driver checklist", "drivers/getRoutesAssignData.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // firstDriver's id goes in unchecked. loadedChecklist then decides from the routes loaded
    // whether the row runs.
    auto *page = loadedChecklist(b, new AssignDriverRoutes(b.ctx, firstDriver(b)));
    if (!page)
        return std::nullopt;
    return checklistReload(page, QStringLiteral("allRoutes"));
})

FAULT_ROW("routes/driver checklist opened", "drivers/getRoutesAssignData.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // No driver means no run, before anything is shown.
    const QString driver = firstDriver(b);
    if (driver.isEmpty() || !b.show(new QLabel(QStringLiteral("drivers"))))
        return std::nullopt;
    AccountContext ctx = b.ctx;
    return checklistOpened<AssignDriverRoutes>(
        b, [ctx, driver] { return new AssignDriverRoutes(ctx, driver); }, QStringLiteral("allRoutes"));
})

FAULT_ROW("routes/driver tick", "drivers/assignDriverRoutes.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // The tick row builds its page the same way as the checklist row, then toggles the first
    // route.
    auto *page = loadedChecklist(b, new AssignDriverRoutes(b.ctx, firstDriver(b)));
    if (!page)
        return std::nullopt;
    return checklistToggle(b, page);
})
