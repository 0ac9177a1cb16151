// The drivers' requests: the lists, enable and disable, the photo, the add
// and edit forms, and the maps' own services (tiles, the geocoder).
#include "FaultRow.h"

#include "AppServices.h"

#include "ImagePicker.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/drivers_screens/AddNewDriver.h"
#include "screens/macOs/drivers_screens/DriverForm.h"
#include "screens/macOs/drivers_screens/ListAllDrivers.h"
#include "screens/macOs/drivers_screens/UpdateDriverActivity.h"
#include "screens/macOs/drivers_screens/ViewDriverMap.h"
#include "screens/macOs/attendance_screens/devices/MapPage.h"
#include "widgets/CardList.h"
#include "widgets/SearchField.h"
#include "widgets/map/MapView.h"
#include "widgets/map/TileCache.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QHash>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A status change the server accepted (a reset or a bad byte lets it
// through) moves the driver to the other list. It is put back at the start
// of the next case, while no fault is set: put back within the case, under
// its fault, the post would be counted as the client's own (a reset) and
// sent where a redirect points.
struct StatusToRestore
{
    QString driverId;
    QString status;
};

std::optional<StatusToRestore> &statusToRestore()
{
    static std::optional<StatusToRestore> pending;
    return pending;
}

void restoreStatus(FaultBench &b)
{
    if (auto &pending = statusToRestore()) {
        b.server.post("drivers/enableDisableDriver.php",
                      b.session() + StandinProcess::Fields{{"driver_ID", pending->driverId}, {"action", pending->status}});
        pending.reset();
    }
}

// "0" active, "1" disabled.
ListAllDrivers *driverList(FaultBench &b, const QString &status)
{
    restoreStatus(b);
    return b.show(new ListAllDrivers(b.ctx, status));
}

ListAllDrivers *activeList(FaultBench &b)
{
    return driverList(b, QStringLiteral("0"));
}

// The dialog of the list's first driver, opened as a tap on its card does.
OverlayDialog *firstDriversDialog(ListAllDrivers *list)
{
    if (!list || list->shownRows().isEmpty())
        return nullptr;
    return list->OpenDriverPaxDialog(list->shownRows().first(), list->window()->size());
}

int loads(FaultBench &b)
{
    return int(b.server.requests(QStringLiteral("drivers/getDrivers.php")).size());
}

// A dialog action under a fault: the dialog stays open, the list is not read
// again and nothing is said; a reply with an odd byte is a success, which
// closes the dialog and reads the list again. The outcome is read once no
// request is pending: the list is idle while the action's own request is
// still on its way.
FaultRun dialogRun(FaultBench &b, OverlayDialog *dialog, std::function<void()> act)
{
    FaultBench *bench = &b;
    const int before = loads(b);
    QPointer<OverlayDialog> open(dialog);
    return FaultRun{
        .act = std::move(act),
        .check =
            [=](FaultKind kind) -> QString {
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open && loads(*bench) == before + 1,
                                              "an accepted change closes the dialog and reads the list again");
                if (!open || !open->isVisible())
                    return "a failed change must leave the dialog open";
                if (loads(*bench) != before)
                    return "a failed change must not read the list again";
                return FaultBench::expect(bench->messages().isEmpty(), "a failed change ends silently");
            },
    };
}

// The enable or disable button of the first driver's dialog in `list`.
std::optional<FaultRun> statusRun(FaultBench &b, ListAllDrivers *list, const char *buttonName, const QString &status)
{
    OverlayDialog *dialog = firstDriversDialog(list);
    QPushButton *button = dialog ? dialog->findChild<QPushButton *>(QString::fromLatin1(buttonName)) : nullptr;
    if (!button)
        return std::nullopt;
    statusToRestore() = StatusToRestore{list->shownRows().first().value(QStringLiteral("driver_ID")).toString(), status};
    return dialogRun(b, dialog, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// A list read again from its loader: a failed load shows none.
std::optional<FaultRun> listRun(ListAllDrivers *list)
{
    if (!list)
        return std::nullopt;
    const int shown = list->cards()->count();
    QPointer<ListAllDrivers> guard(list);
    return FaultRun{
        .act = [guard] { guard->loader()->reload(); },
        .check =
            [guard, shown](FaultKind kind) -> QString {
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(guard->cards()->count() == shown
                                                  && guard->cards()->card(0).title.contains(QChar::ReplacementCharacter),
                                              "a list with one odd byte is shown whole, the byte replaced");
                return FaultBench::expect(guard->cards()->count() == 0, "a failed load shows an empty list");
            },
        .done = [guard] { return !guard->loader()->isLoading(); },
        .utf8After = "\"driverName\":\"",
    };
}

QByteArray probePng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void fill(DriverForm *form, const QString &name)
{
    const QString values[] = {name, QStringLiteral("probe@dovrelant.test"), QStringLiteral("555"), QStringLiteral("PR-1")};
    for (int i = 0; i < 4; ++i)
        form->fields()[i]->setText(values[i]);
}

} // namespace

// The load empties the list before it asks.
FAULT_ROW("drivers/list active", "drivers/getDrivers.php", [](FaultBench &b) { return listRun(activeList(b)); })
FAULT_ROW("drivers/list disabled", "drivers/getDrivers.php",
          [](FaultBench &b) { return listRun(driverList(b, QStringLiteral("1"))); })

FAULT_ROW("drivers/disable", "drivers/enableDisableDriver.php", [](FaultBench &b) {
    return statusRun(b, activeList(b), "disableDriver", QStringLiteral("0"));
})
FAULT_ROW("drivers/enable", "drivers/enableDisableDriver.php", [](FaultBench &b) {
    return statusRun(b, driverList(b, QStringLiteral("1")), "enableDriver", QStringLiteral("1"));
})

FAULT_ROW("drivers/photo", "drivers/updateDriverImg.php", [](FaultBench &b) -> std::optional<FaultRun> {
    ListAllDrivers *list = activeList(b);
    OverlayDialog *dialog = firstDriversDialog(list);
    QWidget *photo = dialog ? dialog->findChild<QWidget *>(QStringLiteral("driverPhoto")) : nullptr;
    if (!photo)
        return std::nullopt;
    return dialogRun(b, dialog, [photo] {
        ImagePicker::setPicker([](QWidget *, ImagePicker::Picked picked) { picked(probePng()); });
        QTest::mouseClick(photo, Qt::LeftButton, {}, photo->rect().center());
        ImagePicker::setPicker({});
    });
})

FAULT_ROW("drivers/add", "drivers/addNewDriver.php", [](FaultBench &b) -> std::optional<FaultRun> {
    restoreStatus(b);
    auto *add = b.show(new AddNewDriver(b.ctx.accNum, b.ctx.userNum, b.ctx.token));
    if (!add)
        return std::nullopt;
    DriverForm *form = add->form();
    const QString name = QStringLiteral("Fault Probe %1").arg(QDateTime::currentMSecsSinceEpoch());
    FaultBench *bench = &b;
    return FaultRun{
        .act =
            [form, name] {
                fill(form, name);
                QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            },
        .check =
            [form, name, bench](FaultKind kind) -> QString {
                if (form->busy())
                    return "the progress indicator must be hidden once the request has ended";
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(form->fields()[0]->text().isEmpty()
                                                  && bench->messages() == QStringList{"New Driver Added Successfully"},
                                              "an added driver empties the form and says so");
                if (!bench->messages().isEmpty())
                    return "a failed add ends silently, yet shows " + bench->messages().join(" | ");
                return FaultBench::expect(form->fields()[0]->text() == name, "the form keeps what was typed");
            },
    };
})

FAULT_ROW("drivers/edit", "drivers/updateDriverDetails.php", [](FaultBench &b) -> std::optional<FaultRun> {
    ListAllDrivers *list = activeList(b);
    OverlayDialog *dialog = firstDriversDialog(list);
    if (!dialog)
        return std::nullopt;
    const QJsonObject record = list->shownRows().first();
    auto *page = b.push(list, new UpdateDriverActivity(b.ctx, record, dialog));
    if (!page || !page->form())
        return std::nullopt;
    DriverForm *form = page->form();
    const QString name = record.value(QStringLiteral("driverName")).toString();
    QPointer<UpdateDriverActivity> open(page);
    FaultBench *bench = &b;
    return FaultRun{
        .act =
            [form, name] {
                fill(form, name); // the same name: an accepted edit changes nothing another row relies on
                QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            },
        .check =
            [open, form, bench](FaultKind kind) -> QString {
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open, "a saved edit closes the page");
                if (!open || form->busy())
                    return "a failed edit keeps the page open with its progress indicator hidden";
                return FaultBench::expect(bench->messages().isEmpty(), "a failed edit ends silently");
            },
    };
})

// The maps' services answer in shapes of their own: a geocoder's "wrong
// type" is a reply in the other shape, its refusal a place without its
// `display_name`. Neither has a time-out (the program's geocoder requests
// and tile fetches wait as long as the service takes).

FAULT_ROW("drivers/map address", "nominatim/reverse", [](FaultBench &b) -> std::optional<FaultRun> {
    restoreStatus(b);
    // The demo's "Café Mlyn" is the place nearest this driver.
    auto *page = b.show(new ViewDriverMap(b.ctx, GeoPoint{50.4998, 30.5205}));
    if (!page || !page->showButton())
        return std::nullopt;
    QPointer<ViewDriverMap> open(page);
    FaultBench *bench = &b;
    return FaultRun{
        .act = [open] { QTest::mouseClick(open->showButton(), Qt::LeftButton); },
        .check =
            [open, bench](FaultKind kind) -> QString {
                if (!open)
                    return "the map page closed";
                const QString shown = open->addressLabel()->text();
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(shown.contains(QStringLiteral("Café Mlyn"))
                                                  && shown.contains(QChar::ReplacementCharacter),
                                              "an address with one odd byte is shown, the byte replaced");
                if (!shown.isEmpty())
                    return "no address could be had, yet the page shows " + shown;
                return FaultBench::expect(bench->messages().isEmpty() && open->map()->zoom() == 15,
                                          "the map still shows the driver, and nothing is said");
            },
        .faults = {{FaultKind::StatusFalse, {{"removeKey", "display_name"}}},
                   {FaultKind::WrongType, {{"body", R"({"place_id":1,"lat":"50.5","lon":"30.5","display_name":42})"}}}},
        .utf8After = "\"display_name\":\"",
        .posts = 0, // a GET: the harness counts posts
        .noTimeout = true,
    };
})

FAULT_ROW("drivers/place search", "nominatim/search", [](FaultBench &b) -> std::optional<FaultRun> {
    restoreStatus(b);
    auto *page = b.show(new MapPage(b.ctx, GeoPoint{50.5, 30.51}));
    if (!page)
        return std::nullopt;
    QPointer<MapPage> open(page);
    return FaultRun{
        // Pasted: one change of the text, one search.
        .act = [open] { open->searchField()->setText(QStringLiteral("Wine + Spirits")); },
        .check =
            [open](FaultKind kind) -> QString {
                if (!open)
                    return "the map page closed";
                if (kind == FaultKind::Timeout)
                    return FaultBench::expect(open->isSearching() && open->suggestions().isEmpty(),
                                              "a search still on its way shows the busy indicator and no places");
                if (open->isSearching())
                    return "the busy indicator must be hidden once the search has ended";
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(open->suggestions().size() == 1 && open->suggestionList()->isVisible()
                                                  && open->suggestionList()->item(0)->text().contains(QChar::ReplacementCharacter),
                                              "a place with one odd byte is offered, the byte replaced");
                return FaultBench::expect(open->suggestions().isEmpty() && !open->suggestionList()->isVisible(),
                                          "a failed search offers no places");
            },
        .faults = {{FaultKind::StatusFalse, {{"body", "[]"}}},
                   {FaultKind::WrongType, {{"body", R"({"display_name":"Wine + Spirits Depot","lat":"50.5","lon":"30.5"})"}}}},
        .utf8After = "\"display_name\":\"",
        .posts = 0,
        .noTimeout = true,
    };
})

FAULT_ROW("drivers/map tiles", "tiles", [](FaultBench &b) -> std::optional<FaultRun> {
    restoreStatus(b);
    // A map of its own over a cache of its own without a disk folder, so
    // every case asks the server afresh; the program's maps share one.
    auto *holder = new QWidget;
    auto *cache = new TileCache(QString(), holder);
    auto *map = new MapView(*cache, services().settings().tileUrlTemplate);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(map);
    if (!b.show(holder) || !QTest::qWaitFor([map] { return !map->tilesInView().isEmpty() && map->missingTiles() == 0; }, 10000))
        return std::nullopt;
    QPointer<MapView> shown(map);
    StandinProcess *server = &b.server;
    const qsizetype before = server->requests(QStringLiteral("tiles")).size();
    return FaultRun{
        // Zoomed in by a drag's worth of wheel, off the opening tiles.
        .act = [shown] { shown->moveCamera(GeoPoint{50.52, 30.55}, 16); },
        .check =
            [shown, server, before](FaultKind kind) -> QString {
                if (!shown)
                    return "the map closed";
                QHash<QString, int> asks;
                for (const auto &fields : server->requests(QStringLiteral("tiles")).mid(before))
                    ++asks[fields.value(0).second];
                // A GET whose connection was reset is sent once more by the
                // network layer (it may be repeated safely); the map itself
                // asks for a failed tile no sooner than its retry pause.
                const int most = kind == FaultKind::Reset ? 2 : 1;
                for (auto it = asks.cbegin(); it != asks.cend(); ++it)
                    if (it.value() > most)
                        return QStringLiteral("the tile %1 was asked for %2 times").arg(it.key()).arg(it.value());
                // A missing tile borrows from the coarser ones in memory.
                return FaultBench::expect(shown->missingTiles() == shown->tilesInView().size() && !shown->grab().isNull(),
                                          "a spoiled tile is never drawn");
            },
        .done =
            [shown, cache] {
                if (!shown)
                    return true;
                const QStringList wanted = shown->tilesInView();
                return std::none_of(wanted.cbegin(), wanted.cend(), [cache](const QString &url) { return cache->isLoading(url); });
            },
        // A tile is a picture: its "wrong type" is a page that is not one, its
        // bad byte lands in the PNG header, and oversize is past a tile's own limit.
        .faults = {{FaultKind::WrongType, {{"body", R"({"tile":"13/4790/2760"})"}, {"contentType", "image/png"}}},
                   {FaultKind::InvalidUtf8, {{"insertBase64", QByteArray("\xff").toBase64()}, {"after", "IHDR"}}},
                   {FaultKind::Oversize, {{"oversizeBytes", QString::number(TileCache::replyLimitBytes + (1 << 20))}}}},
        .posts = 0,
        .noTimeout = true,
    };
})
