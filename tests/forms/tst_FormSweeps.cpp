/*
 * Runs Qt tests that drive the app's screens against a standin server session. One sweep opens
 * each edit form from a record that lacks one key, or holds it as null, and checks that no field
 * shows the text "null" and no post carries it. A second sweep presses each submit-like control
 * twice and counts exactly one post. The second press comes while its reply is slow, while the
 * download the reply starts is slow, or as a double-click against an instant server. A third test
 * makes the server refuse a guarded press and checks that the control can post again. The tables
 * editForms() and presses() describe the cases; openPress() turns a Press into a callable; init()
 * and cleanup() give each row a reset server and a fresh Window.
 */
#include "../catalogue/StandinSession.h"
#include "ControlPixels.h"
#include "DemoRecords.h"
#include "ImagePicker.h"
#include "Navigator.h"
#include "PrintService.h"
#include "PurchaseLife.h"
#include "ScreenLoader.h"
#include "Theme.h"
#include "TinyHttpServer.h"
#include "UserClick.h"
#include "WindowSettle.h"
#include "screens/macOs/attendance_screens/devices/AddNewDevice.h"
#include "screens/macOs/attendance_screens/devices/AddNewLocation.h"
#include "screens/macOs/attendance_screens/devices/AttendanceLocationList.h"
#include "screens/macOs/attendance_screens/devices/DeviceListScreen.h"
#include "screens/macOs/attendance_screens/devices/UpdateAttendanceDevice.h"
#include "screens/macOs/attendance_screens/devices/updateLocationDetails.h"
#include "screens/macOs/attendance_screens/shifts/AddNewShift.h"
#include "screens/macOs/attendance_screens/staff/AddNewAttendanceStaff.h"
#include "screens/macOs/attendance_screens/staff/AttendanceStaffListActivity.h"
#include "screens/macOs/attendance_screens/staff/UpdateAttendanceStaff.h"
#include "screens/macOs/category_screens/AddNewCategory.h"
#include "screens/macOs/category_screens/EditCategory.h"
#include "screens/macOs/category_screens/ListCategory.h"
#include "screens/macOs/customers_screen/ListCustomers.h"
#include "screens/macOs/customers_screen/UpdateCustomerData.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/drivers_screens/AddNewDriver.h"
#include "screens/macOs/drivers_screens/ListAllDrivers.h"
#include "screens/macOs/drivers_screens/UpdateDriverActivity.h"
#include "screens/macOs/inventory_screens/EditVaratiy.h"
#include "screens/macOs/invoice_screens/dailogs/DeleteItemDialog.h"
#include "screens/macOs/invoice_screens/dailogs/EditQuantityDialog.h"
#include "screens/macOs/invoice_screens/dailogs/InvoiceDailogs.h"
#include "screens/macOs/invoice_screens/dailogs/PickSheetDialog.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicePages.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/invoice_screens/local/addItemVessa.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "screens/macOs/purchase_screens/PurchasePages.h"
#include "screens/macOs/purchase_screens/PurchaseHomePage.h"
#include "screens/macOs/purchase_screens/VendorSelectorDialog.h"
#include "screens/macOs/purchase_screens/local/addPurchaseItemVessa.h"
#include "screens/macOs/routes_screens/AssignDriverRoutes.h"
#include "screens/macOs/routes_screens/AssignRouteCustomer.h"
#include "screens/macOs/customers_screen/AddNewCustomer.h"
#include "screens/macOs/customers_screen/CustomerForm.h"
#include "screens/macOs/inventory_screens/InventoryHomePage.h"
#include "screens/macOs/inventory_screens/viewItemVaraties.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "widgets/CustomerSelectorDialog.h"
#include "widgets/CardList.h"
#include "screens/macOs/purchase_screens/dailogs/PurchaseDailogs.h"
#include "widgets/PaymentsDialog.h"
#include "screens/macOs/inventory_screens/editItemDetail.h"
#include "screens/macOs/inventory_screens/viewItemCat.h"
#include "screens/macOs/purchase_screens/ViewPurchaseDetails.h"
#include "screens/macOs/routes_screens/AddNewRoute.h"
#include "screens/macOs/vendor_screen/ListVendors.h"
#include "screens/macOs/vendor_screen/UpdateVendorData.h"
#include "JsonText.h"
#include "ValidatedField.h"

#include "OverlayDialog.h"

#include <QApplication>
#include <QStyleHints>
#include <QImage>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

using namespace CatalogueTestKit;

namespace {
// How a row's control is pressed: by QTest, whose clicks lie far apart on the
// user's clock, or as the window system delivers a user's click, so that the
// next one can be the second click of a double-click.
bool userClock = false;
// Set only by press() while userClock is on: the last user-style click, kept so onePressOnePost
// can call again() on it and land the second click of a double-click where the first one went.
std::optional<UserClick> lastClick;

// Presses `widget` at `at`, in its own coordinates, or at its centre when `at` is null; the
// userClock flag chooses between a QTest click and a user-style click.
void press(QWidget *widget, QPoint at = {})
{
    // With the flag off, QTest clicks at once; QTest itself takes a null point as the widget's
    // centre.
    if (!userClock) {
        // No scrolling is done on this path: a QTest click reaches the widget whether or not it is
        // scrolled into view.
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        return;
    }
    // A user scrolls a long form to its button first.
    const QPoint point = at.isNull() ? widget->rect().center() : at;
    // Walks up the ancestors only while the target point is still outside the widget's visible
    // region. Each scroll area it meets is asked to show the widget, and events are processed so
    // the scroll takes effect before the next check.
    for (QWidget *w = widget->parentWidget(); w && !widget->visibleRegion().contains(point); w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            // A nested scroll area may leave the widget hidden behind an outer one, which is why
            // the walk goes on to further ancestors.
            area->ensureWidgetVisible(widget);
            QCoreApplication::processEvents();
        }
    // The recorded click is both delivered and kept, so a later again() can repeat it at the same
    // place.
    lastClick = UserClick::on(widget, at);
}
} // namespace

// Every edit form opened from a record that lacks a key, or holds it as
// null, and every submit pressed twice: what the user sees in the fields and
// what reaches the server.
class TestFormSweeps : public QObject
{
    Q_OBJECT

    enum Pace { SlowReply, SlowFollowUp, InstantServer };

    // One session shared by every row: started once in initTestCase, with its server reset before
    // each row in init.
    StandinSession s;
    // A new Window per row, made in init and dropped in cleanup, so pages and dialogs pushed by
    // one row never meet the next.
    std::unique_ptr<Window> win;

    // Pushes the page on `nav` from `record`; the page's submit button
    // carries `button` as object name.
    using Open = std::function<QWidget *(StandinSession &, const QJsonObject &)>;
    // One edit form to sweep: record builds a sample record, and each of its keys yields two data
    // rows. open builds the page from a record changed by the test; within, when set, opens the
    // dialog that holds the submit.
    struct EditForm
    {
        QString name;
        // With an empty script the test checks the fields only and stops before pressing submit.
        QString script; // what its submit posts; empty when it posts nothing
        QString button;
        // Called with the session so entries can take real records from the main box (items,
        // varieties, vendorList, customers), not only fixed ones.
        std::function<QJsonObject(StandinSession &)> record;
        Open open;
        // A dialog the page opens from the record, holding the submit; the page itself when empty.
        std::function<QWidget *(StandinSession &, const QJsonObject &, QWidget *)> within = {};
    };

    // The sample invoice line shared by the quantity and removal dialogs; accNum comes from the
    // session so the line belongs to the test account.
    static QJsonObject invoiceLine(StandinSession &ss)
    {
        return fixed({{"id", "1"},
                      {"invItem_SID", "1"},
                      {"varietyNum_SID", "1"},
                      {"accNum", ss.ctx.accNum},
                      {"invID_SID", "1"},
                      {"itemTempNum", "1"},
                      {"product", "Red"},
                      {"orderQty", "2"}});
    }

    // Builds a QJsonObject from key and value pairs in order; insert replaces, so a repeated key
    // keeps its last value.
    static QJsonObject fixed(std::initializer_list<QPair<QString, QJsonValue>> values)
    {
        QJsonObject o;
        for (const auto &v : values)
            o.insert(v.first, v.second);
        return o;
    }

    // A function-local static, built on first use. presses() opens entries 0, 1 and 2 by index
    // (driver, device, staff), so an entry inserted before them changes what those presses open.
    static QList<EditForm> &editForms()
    {
        // The order of entries also fixes the integer "form" column of the sweep's data rows.
        static QList<EditForm> all = {
            {"driver", "drivers/updateDriverDetails.php", "submitButton",
             [](StandinSession &) {
                 // Five keys, so the driver form gives ten rows: each key once missing and once
                 // null.
                 return fixed({{"driver_ID", "1"},
                               {"driverName", "Ann"},
                               {"driverEmail", "ann@driver.test"},
                               {"driverPhone", "5551234"},
                               {"driverCarNo", "CAR1"}});
             },
             [](StandinSession &ss, const QJsonObject &r) -> QWidget * {
                 // The third argument is an empty braced value; the record is the only data the
                 // form gets.
                 return new UpdateDriverActivity(ss.ctx, r, {});
             }},
            {"device", "roster/updateAttendanceDevice.php", "submitButton",
             [](StandinSession &) {
                 // Every value is text, as the server sends it, including the ids def_shiftID and
                 // locationID.
                 return fixed({{"deviceName", "Front"},
                               {"deviceEmail", "front@device.test"},
                               {"deviceNum", "12"},
                               {"def_shiftID", "1"},
                               {"locationID", "1"},
                               {"locationReq", "1"}});
             },
             [](StandinSession &ss, const QJsonObject &r) -> QWidget * { return new UpdateAttendanceDevice(r, ss.ctx); }},
            {"staff", "roster/updateStaff.php", "updateStaffButton",
             [](StandinSession &) {
                 // The staff record has nine keys, so eighteen rows.
                 return fixed({{"staffNum", "7"},
                               {"fname", "Ann"},
                               {"lname", "Lee"},
                               {"dob", "1990-01-02"},
                               {"mobile", "5551234"},
                               {"email", "ann@staff.test"},
                               {"staffCode", "1234"},
                               {"perHourWage", "20"},
                               {"maxShiftLen", "8"}});
             },
             [](StandinSession &ss, const QJsonObject &r) -> QWidget * { return new UpdateAttendanceStaff(ss.ctx, r); }},
            {"location", QString(), "updateLocationButton",
             [](StandinSession &) {
                 // This form's entry has no script, so its rows check only that no field shows
                 // "null" after opening.
                 return fixed({{"placeName", "Cellar"}, {"latitude", "45.5"}, {"longitude", "-122.6"}, {"accuracy", "50"}});
             },
             [](StandinSession &ss, const QJsonObject &r) -> QWidget * { return new updateLocationDetails(ss.ctx, r); }},
            {"brand", "inventory/updateItem.php", "submitButton",
             [](StandinSession &ss) { return ss.box("items").first().toObject(); },
             [](StandinSession &ss, const QJsonObject &r) -> QWidget * { return new editItemDetail(r, ss.ctx); }},
            {"product", "inventory/updatevarity.php", "submitButton",
             [](StandinSession &ss) { return ss.box("varieties").first().toObject(); },
             [](StandinSession &ss, const QJsonObject &r) -> QWidget * {
                 // Both ids are read as text with JsonText::forField from the same record handed
                 // to the form, so a missing or null id key is swept through that reading too.
                 return new EditVaratiy(ss.ctx, JsonText::forField(r, "itemNum_SID"),
                                        JsonText::forField(r, "varietyNum_SID"), r);
             }},
            {"vendor", "vendors/updatevendor.php", "submitVendor",
             [](StandinSession &ss) { return ss.box("vendorList").first().toObject(); },
             [](StandinSession &ss, const QJsonObject &r) -> QWidget * {
                 // The vendor id is read from the record, and the session's account, user and
                 // token are passed one by one rather than as the context.
                 return new UpdateVendorData(JsonText::forField(r, "vendorID_SID"), ss.ctx.accNum, ss.ctx.userNum,
                                             ss.ctx.token, r);
             }},
            {"customer", "customers/updateCustomer.php", "submitButton",
             [](StandinSession &ss) {
                 // The box record is narrowed to UpdateCustomerData::requestKeys(), so rows are
                 // made only for keys the form's request uses; a request key the box record lacks
                 // stays absent and gets no row.
                 const QJsonObject all = ss.box("customers").first().toObject();
                 QJsonObject read;
                 for (const QString &k : UpdateCustomerData::requestKeys())
                     if (all.contains(k))
                         read.insert(k, all.value(k));
                 return read;
             },
             [](StandinSession &ss, const QJsonObject &r) -> QWidget * {
                 // This form takes the record as JSON text, so a null key reaches it as a JSON
                 // null written into that text.
                 return new UpdateCustomerData(ss.ctx, JsonText::forField(r, "custId_SID"),
                                               QString::fromUtf8(QJsonDocument(r).toJson()));
             }},
            {"line quantity", "invoices/updateInvoiceQtyAuto.php", "confirmButton", &TestFormSweeps::invoiceLine,
             [](StandinSession &, const QJsonObject &) -> QWidget * { return new QWidget; },
             [](StandinSession &ss, const QJsonObject &r, QWidget *page) -> QWidget * {
                 // The line dialogs open over a bare QWidget page; within returns the dialog
                 // itself, so shownButton and nullFields look inside it for confirmButton.
                 auto *d = new EditQuantityDialog(r, ss.ctx);
                 d->open(page);
                 return d;
             }},
            {"line removal", "syncAPI/deleteItem.php", "confirmButton", &TestFormSweeps::invoiceLine,
             [](StandinSession &, const QJsonObject &) -> QWidget * { return new QWidget; },
             [](StandinSession &ss, const QJsonObject &r, QWidget *page) -> QWidget * {
                 // Same sample line as the quantity dialog, so the two entries differ only in the
                 // dialog and the script it posts.
                 auto *d = new DeleteItemDialog(r, ss.ctx);
                 d->open(page);
                 return d;
             }},
        };
        // A reference to the static list, so the data function and the test share the same entries
        // and indexes.
        return all;
    }

    // A submit: the page it is on, with valid input typed in, and what it posts.
    struct Press
    {
        // The row's name, used in data-row titles and in the refusal test's lookup by name.
        QString name;
        // Empty only for the single pick-sheet print row, whose "posts" are counted by its posts
        // callback instead.
        QString script = {};
        QString followUp = {}; // the download its reply starts; empty when none
        // Ignored when tap is set; openPress then presses through tap and never looks up a button.
        QString button = {};
        // Builds the page; openPress pushes it onto the window's navigator before within runs.
        std::function<QWidget *(StandinSession &)> open;
        QList<QPair<QString, QString>> typed = {}; // field object name and text
        // Where the button is once the page shows (a dialog it opens, say); the page itself when empty.
        std::function<QWidget *(StandinSession &, QWidget *)> within = {};
        // A control that is no button (a tick box painted in a list, a picture):
        // pressed where the user sees it; false when it is not on screen.
        std::function<bool(QWidget *holder)> tap = {};
        // What it sends when that is no request to `script` (a print): how many so far.
        std::function<qsizetype(TestFormSweeps &)> posts = {};
    };

    // Incremented by the print handler installed in initTestCase and zeroed in init, so a print
    // row counts only its own dialogs.
    int m_prints = 0; // print dialogs asked for since the row began

    // Presses the middle of a painted control's own pixels in a row of a
    // list, found by the control's colour; false when the row shows none.
    static bool pressPixels(QAbstractItemView *view, int row, const QList<QColor> &colours, ControlPixels::Pick pick)
    {
        // False when the view is missing or hidden, or has fewer rows than `row` + 1.
        if (!view || !view->isVisible() || view->model()->rowCount() <= row)
            return false;
        // Only column 0's rect is asked for, and only for its top and height.
        const QRect item = view->visualRect(view->model()->index(row, 0));
        // The band spans the viewport's full width at that row's height, so a control painted
        // anywhere across the row is searched, not only inside column 0.
        const QRect band(0, item.top(), view->viewport()->width(), item.height());
        // The viewport's own pixels, the same surface press() clicks on.
        const QImage picture = ControlPixels::picture(view->viewport());
        QList<ControlPixels::Blob> found;
        // Blobs of every listed colour are pooled before picking, so a control drawn in either
        // colour can be found.
        for (const QColor &c : colours)
            found += ControlPixels::blobs(picture, band, c);
        // The Pick rule (Rightmost, Largest) chooses one blob; none found means false.
        const auto control = ControlPixels::pick(found, pick);
        if (!control)
            return false;
        // Clicks the blob's centre in viewport coordinates through press(), so a double-click row
        // can repeat it.
        press(view->viewport(), control->box.center());
        return true;
    }

    // A route checklist once its routes are in.
    static QWidget *routesShown(StandinSession &, QWidget *page)
    {
        // Waits up to ten seconds for the loader to finish with at least one card; gives the page
        // back, or null so openPress reports that the form did not open.
        auto *list = qobject_cast<RouteChecklist *>(page);
        return QTest::qWaitFor([list] { return !list->loader()->isLoading() && list->cards() && list->cards()->count() > 0; },
                               10000)
                   ? page
                   : nullptr;
    }
    // The first route's tick box, drawn green when ticked, grey when not.
    static bool pressFirstTick(QWidget *holder)
    {
        // Both the ticked and the unticked colour are searched so row 0's box is found in either
        // state; the rightmost blob is taken.
        return pressPixels(qobject_cast<RouteChecklist *>(holder)->cards(), 0, {Theme::success, Theme::iconMuted},
                           ControlPixels::Pick::Rightmost);
    }

    // A picture shown in a dialog that uploads a new one when tapped.
    static std::function<bool(QWidget *)> tapPicture(const QString &name)
    {
        // The closure keeps the object name and looks for a child of any widget type; false when
        // it is absent or hidden, so the caller reports the control as not on screen.
        return [name](QWidget *holder) {
            auto *picture = holder->findChild<QWidget *>(name);
            if (!picture || !picture->isVisible())
                return false;
            press(picture);
            return true;
        };
    }

    // Found by its visible caption, as the user sees it; the first visible match wins, null when
    // there is none.
    static QPushButton *printAll(QWidget *dashboard)
    {
        for (QPushButton *b : dashboard->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Print All PickSheets") && b->isVisible())
                return b;
        return nullptr;
    }

    // A product of the account that an invoice may sell now.
    static QJsonObject sellable(StandinSession &ss)
    {
        // The first variety that does not manage stock, or has at least 5 on hand. For example,
        // manageStock "1" with onhand "3" is skipped, while onhand "5" is taken. An empty object
        // when none qualifies.
        for (const QJsonValue &v : ss.box("varieties")) {
            const QJsonObject p = v.toObject();
            if (JsonText::of(p, "manageStock") == "0" || JsonText::of(p, "onhand").toDouble() >= 5)
                return p;
        }
        return {};
    }

    // A new invoice of two bottles moved on to `status` on the server.
    static QString invoiceIn(StandinSession &ss, const QString &status)
    {
        // One line of the sellable product, quantity 2. Empty when the invoice cannot be made, or
        // cannot be moved on to `status`, so the page opens on an empty id.
        const QString inv = DemoRecords::invoiceWithLines(ss.server, ss.ctx, QJsonArray{sellable(ss)}, {2});
        return !inv.isEmpty() && DemoRecords::advanceInvoice(ss.server, ss.ctx, inv, status) ? inv : QString();
    }

    // A details dialog opened over `list` from `record`: its status button.
    template <class List>
    static std::function<QWidget *(StandinSession &, QWidget *)>
    dialogOf(std::function<OverlayDialog *(List *)> open)
    {
        // Adapts a callback that takes the typed list into a within callback; it gets a null list
        // when the page is not a List.
        return [open](StandinSession &, QWidget *page) -> QWidget * { return open(qobject_cast<List *>(page)); };
    }

    // The first shown T in any window, once it is there.
    template <class T> static QWidget *shownDialog()
    {
        // Scans every top-level window each poll and keeps the last visible T found; waits up to
        // ten seconds and gives null on timeout.
        T *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    for (T *d : top->findChildren<T *>())
                        if (d->isVisible())
                            found = d;
                return found != nullptr;
            },
            10000);
        return found;
    }

    // The selectors are filled from the server; each takes its first choice as a user would.
    static QWidget *chooseFirst(StandinSession &, QWidget *page)
    {
        // Each combo box is waited for in turn; a missing box, or one still empty after ten
        // seconds, makes the row report that the form did not open.
        for (const char *name : {"shiftSelector", "locationSelector"}) {
            auto *box = page->findChild<QComboBox *>(name);
            if (!box || !QTest::qWaitFor([box] { return box->count() > 0; }, 10000))
                return nullptr;
            box->setCurrentIndex(0);
            // setCurrentIndex alone does not emit activated, which Qt emits only for user choices,
            // so it is emitted here to follow a user's pick.
            emit box->activated(0);
        }
        return page;
    }

    static QList<Press> &presses()
    {
        // The main download many submits start; its row has a SlowFollowUp case because followUp
        // is set.
        static const QString download = QStringLiteral("downloadAllData.php");
        // Each entry gives two data rows in onePressOnePost, or three when followUp is non-empty;
        // the refusal test looks entries up by name.
        static QList<Press> all = {
            {"Add New Category", "inventory/addnewCat.php", download, "submitButton",
             [](StandinSession &ss) -> QWidget * { return new AddNewCategory(ss.ctx); },
             {{"categoryName", "Sparkling"}}},
            {"rename category", "inventory/updateCatName.php", download, "submitButton",
             [](StandinSession &ss) -> QWidget * {
                 // The first category of the box is renamed; the new name is handed to the page,
                 // so no typing is needed.
                 const QJsonObject c = ss.box("catList").first().toObject();
                 return new EditCategory(ss.ctx, "Renamed", JsonText::forField(c, "categoryNum_SID"));
             },
             {}},
            {"edit brand", "inventory/updateItem.php", download, "submitButton",
             [](StandinSession &ss) -> QWidget * { return new editItemDetail(ss.box("items").first().toObject(), ss.ctx); },
             {}},
            {"edit product", "inventory/updatevarity.php", "customSync/syncvaraties.php", "submitButton",
             [](StandinSession &ss) -> QWidget * {
                 const QJsonObject r = ss.box("varieties").first().toObject();
                 return new EditVaratiy(ss.ctx, JsonText::forField(r, "itemNum_SID"),
                                        JsonText::forField(r, "varietyNum_SID"), r);
             },
             {}},
            {"edit vendor", "vendors/updatevendor.php", download, "submitVendor",
             [](StandinSession &ss) -> QWidget * {
                 const QJsonObject r = ss.box("vendorList").first().toObject();
                 return new UpdateVendorData(JsonText::forField(r, "vendorID_SID"), ss.ctx.accNum, ss.ctx.userNum,
                                             ss.ctx.token, r);
             },
             {}},
            {"edit customer", "customers/updateCustomer.php", download, "submitButton",
             [](StandinSession &ss) -> QWidget * {
                 const QJsonObject r = ss.box("customers").first().toObject();
                 return new UpdateCustomerData(ss.ctx, JsonText::forField(r, "custId_SID"),
                                               QString::fromUtf8(QJsonDocument(r).toJson()));
             },
             {}},
            {"add driver", "drivers/addNewDriver.php", QString(), "submitButton",
             [](StandinSession &ss) -> QWidget * { return new AddNewDriver(ss.ctx.accNum, ss.ctx.userNum, ss.ctx.token); },
             {{"driverName", "Ann"}, {"driverEmail", "ann@driver.test"}, {"driverPhone", "5551234"}, {"driverCarNo", "C1"}}},
            {"edit driver", "drivers/updateDriverDetails.php", QString(), "submitButton",
             [](StandinSession &ss) -> QWidget * { return editForms().at(0).open(ss, editForms().at(0).record(ss)); },
             {}},
            {"edit device", "roster/updateAttendanceDevice.php", QString(), "submitButton",
             [](StandinSession &ss) -> QWidget * { return editForms().at(1).open(ss, editForms().at(1).record(ss)); },
             {}},
            {"edit staff", "roster/updateStaff.php", QString(), "updateStaffButton",
             [](StandinSession &ss) -> QWidget * { return editForms().at(2).open(ss, editForms().at(2).record(ss)); },
             {}},
            {"add shift", "roster/addNewShift.php", QString(), "addShiftButton",
             [](StandinSession &ss) -> QWidget * { return new AddNewShift(ss.ctx); }, {{"shiftName", "Night"}}},
            {"add route", "routes/addNewRoute.php", QString(), "submitButton",
             [](StandinSession &ss) -> QWidget * { return new AddNewRoute(ss.ctx); },
             {{"RouteName", "North"}, {"RouteCity", "Salem"}, {"RouteState", "OR"}}},
            {"add staff", "roster/addStaff.php", QString(), "addStaffButton",
             [](StandinSession &ss) -> QWidget * { return new AddNewAttendanceStaff(ss.ctx); },
             {{"fname", "Ann"},
              {"lname", "Lee"},
              {"staffCode", "4321"},
              {"mobile", "5551234"},
              {"email", "ann@staff.test"},
              {"perHourWage", "20"},
              {"maxShiftLen", "8"}}},
            {"add device", "roster/addNewDevice.php", QString(), "submitButton",
             [](StandinSession &ss) -> QWidget * { return new AddNewDevice(ss.ctx); },
             {{"deviceName", "Back"}, {"deviceEmail", "back@device.test"}, {"deviceNum", "13"}},
             &TestFormSweeps::chooseFirst},
            {"add location", "roster/addNewLocation.php", QString(), "addLocationButton",
             [](StandinSession &ss) -> QWidget * { return new AddNewLocation(ss.ctx); },
             {{"placeName", "Dock"}, {"latitude", "45.5"}, {"longitude", "-122.6"}, {"accuracy", "50"}}},
            // Its balance is due, so the server refuses and the button opens again: no download follows.
            {"close purchase order", "purchases/closePo.php", QString(), "closeOrderButton",
             [](StandinSession &ss) -> QWidget * {
                 // The order is made and moved on through PurchaseLife before the page opens; only
                 // closePo posts count.
                 const QString order = PurchaseLife::orderInStatus(ss.server, ss.ctx, "3", {{"1.0", "20.0"}}, "PO-CLOSE");
                 return new ViewPurchaseDetails(ss.ctx, order, QString());
             },
             {}},
            {"assign a category to a brand", "inventory/assigncatitem.php", "inventory/getCatData.php", "assignedBox",
             [](StandinSession &ss) -> QWidget * {
                 // The brand id is read under the key ItemNum_SID from the first item of the box.
                 return new viewItemCat(JsonText::forField(ss.box("items").first().toObject(), "ItemNum_SID"), ss.ctx);
             },
             {},
             [](StandinSession &ss, QWidget *page) -> QWidget * {
                 // The first category of the box is the one whose box is pressed.
                 const QString cat = JsonText::forField(ss.box("catList").first().toObject(), "categoryNum_SID");
                 auto *list = qobject_cast<viewItemCat *>(page);
                 // Waits for that category's check box to exist and be enabled; null after ten
                 // seconds.
                 if (!QTest::qWaitFor([&] { return list->box(cat) && list->box(cat)->isEnabled(); }, 10000))
                     return nullptr;
                 // Renamed to the Press's button name so shownButton finds it as it finds any
                 // submit.
                 list->box(cat)->setObjectName("assignedBox");
                 return page;
             }},
            {"disable category", "inventory/updateCatName.php", download, "disableCategory",
             [](StandinSession &ss) -> QWidget * { return new ListCategory(ss.ctx); },
             {},
             [](StandinSession &ss, QWidget *page) -> QWidget * {
                 // The details dialog returned becomes the holder, so its disableCategory button
                 // is looked up inside it.
                 return qobject_cast<ListCategory *>(page)->OpenPaxDialog(ss.box("catList").first().toObject(),
                                                                          QSize(1280, 800));
             }},
            {"disable device", "roster/enableDisableDevice.php", QString(), "disableButton",
             [](StandinSession &ss) -> QWidget * { return new DeviceListScreen(ss.ctx); },
             {},
             dialogOf<DeviceListScreen>([](DeviceListScreen *l) {
                 // Opened from a fixed record, not one read from the server; the dialog's disable
                 // button is what gets pressed.
                 return l->OpenPaxDialog(fixed({{"deviceNum", "12"}, {"deviceName", "Front"}, {"status", "0"}}));
             })},
            {"disable location", "roster/enableDisableLocation.php", QString(), "disableButton",
             [](StandinSession &ss) -> QWidget * { return new AttendanceLocationList(ss.ctx); },
             {},
             dialogOf<AttendanceLocationList>([](AttendanceLocationList *l) {
                 // Same pattern as the device row, with a fixed location record.
                 return l->OpenPaxDialog(fixed({{"locationID", "1"}, {"placeName", "Cellar"}, {"status", "0"}}));
             })},
            {"line quantity", "invoices/updateInvoiceQtyAuto.php", QString(), "confirmButton",
             [](StandinSession &) -> QWidget * { return new QWidget; },
             {},
             [](StandinSession &ss, QWidget *page) -> QWidget * {
                 // Built with the fields that invoiceLine has minus varietyNum_SID and
                 // itemTempNum.
                 auto *d = new EditQuantityDialog(fixed({{"id", "1"}, {"invItem_SID", "1"}, {"accNum", ss.ctx.accNum},
                                                         {"invID_SID", "1"}, {"product", "Red"}, {"orderQty", "2"}}),
                                                  ss.ctx);
                 // Opened over the bare page; the dialog is the holder for confirmButton.
                 d->open(page);
                 return d;
             }},
            {"invoice payment", "invoices/addpayment.php", QString(), "kind_CASH",
             [](StandinSession &) -> QWidget * { return new QWidget; },
             {},
             [](StandinSession &ss, QWidget *page) -> QWidget * {
                 // The payments dialog is opened with an amount of "10.00" on invoice "1"; it is
                 // found by type once shown, and kind_CASH is pressed in it.
                 InvoiceDailogs::openPayments(QSize(1280, 800), page, "10.00", "1", ss.ctx.accNum, ss.ctx.userNum,
                                              ss.ctx.userName, ss.ctx.token);
                 // shownDialog waits for the dialog, so the row fails as not opened when it never
                 // appears.
                 return shownDialog<PaymentsDialog>();
             }},
            {"purchase payment", "purchases/addPoPayment.php", QString(), "kind_CASH",
             [](StandinSession &) -> QWidget * { return new QWidget; },
             {},
             [](StandinSession &ss, QWidget *page) -> QWidget * {
                 // A temporary PurchaseDailogs opens the dialog; the same kind_CASH button posts
                 // the purchase payment.
                 PurchaseDailogs().openPaymentsPox(QSize(1280, 800), page, "10.00", "1", ss.ctx.accNum,
                                                   ss.ctx.userNum, ss.ctx.token);
                 return shownDialog<PaymentsDialog>();
             }},
            {"disable driver", "drivers/enableDisableDriver.php", QString(), "disableDriver",
             [](StandinSession &ss) -> QWidget * { return new ListAllDrivers(ss.ctx, "0"); },
             {},
             dialogOf<ListAllDrivers>([](ListAllDrivers *l) {
                 // The list's status argument and the record's driverStatus match, so the dialog
                 // offers disableDriver.
                 return l->OpenDriverPaxDialog(fixed({{"driver_ID", "1"}, {"driverName", "Ann"}, {"driverStatus", "0"}}),
                                               QSize(1280, 800));
             })},
            {"enable driver", "drivers/enableDisableDriver.php", QString(), "enableDriver",
             [](StandinSession &ss) -> QWidget * { return new ListAllDrivers(ss.ctx, "1"); },
             {},
             dialogOf<ListAllDrivers>([](ListAllDrivers *l) {
                 // Status "1" here, matching the list, so the dialog offers enableDriver.
                 return l->OpenDriverPaxDialog(fixed({{"driver_ID", "1"}, {"driverName", "Ann"}, {"driverStatus", "1"}}),
                                               QSize(1280, 800));
             })},
            {"disable vendor", "vendors/enableDisableVendor.php", QString(), "disableVendor",
             [](StandinSession &ss) -> QWidget * { return new ListVendors(ss.ctx, "0"); },
             {},
             dialogOf<ListVendors>([](ListVendors *l) {
                 // Fixed record with vendorID_SID "1", shared by the enable and disable rows; only
                 // the list's status argument differs.
                 return l->OpenPaxDialog(fixed({{"vendorID_SID", "1"}, {"vendorName", "Cave"}}), QSize(1280, 800));
             })},
            {"enable vendor", "vendors/enableDisableVendor.php", QString(), "enableVendor",
             [](StandinSession &ss) -> QWidget * { return new ListVendors(ss.ctx, "1"); },
             {},
             dialogOf<ListVendors>([](ListVendors *l) {
                 // Same record as the disable row, opened from the list of the other status.
                 return l->OpenPaxDialog(fixed({{"vendorID_SID", "1"}, {"vendorName", "Cave"}}), QSize(1280, 800));
             })},
            {"disable customer", "customers/enable_disable.php", QString(), "disableCustomer",
             [](StandinSession &ss) -> QWidget * { return new ListCustomers(ss.ctx); },
             {},
             [](StandinSession &ss, QWidget *page) -> QWidget * {
                 // The first customer of the box, so the dialog shows a real record.
                 return qobject_cast<ListCustomers *>(page)->OpenPaxDialog(ss.box("customers").first().toObject(),
                                                                           QSize(1280, 800));
             }},
            {"disable staff", "roster/enableDisableStaff.php", QString(), "disableButton",
             [](StandinSession &ss) -> QWidget * { return new AttendanceStaffListActivity(ss.ctx, "0"); },
             {},
             dialogOf<AttendanceStaffListActivity>([](AttendanceStaffListActivity *l) {
                 // A fixed staff record whose status matches the list.
                 return l->OpenPaxDialog(fixed({{"staffNum", "7"}, {"Name", "Ann Lee"}, {"status", "0"}}));
             })},
            {"enable staff", "roster/enableDisableStaff.php", QString(), "enableButton",
             [](StandinSession &ss) -> QWidget * { return new AttendanceStaffListActivity(ss.ctx, "1"); },
             {},
             dialogOf<AttendanceStaffListActivity>([](AttendanceStaffListActivity *l) {
                 // Same pattern, status "1", so the dialog offers enableButton.
                 return l->OpenPaxDialog(fixed({{"staffNum", "7"}, {"Name", "Ann Lee"}, {"status", "1"}}));
             })},
            {"send order to warehouse", "purchases/updatePoStatus.php", "purchases/getPurchaseItems.php",
             "sendToWarehouseButton",
             [](StandinSession &ss) -> QWidget * {
                 // A new order moved on by PurchaseLife before the page opens; the follow-up
                 // download is its item list.
                 const QString order = PurchaseLife::orderInStatus(ss.server, ss.ctx, "1", {{"1.0", "20.0"}}, "PO-SWEEP");
                 return new ViewPurchaseDetails(ss.ctx, order, QString());
             },
             {}},
            // A tap on a vendor's row makes the order and opens its product picker.
            {.name = "choose the new order's vendor",
             .script = "purchases/createNewPo.php",
             .followUp = "purchases/getPurchaseStatus.php",
             .open = [](StandinSession &ss) -> QWidget * { return new PurchaseHomePage(ss.ctx); },
             .typed = {{"poNumber", "PO-VENDOR"}},
             .within = [](StandinSession &, QWidget *page) -> QWidget * {
                 // The purchase home page; the vendor selector opens only once its vendors are
                 // read.
                 auto *home = qobject_cast<PurchaseHomePage *>(page);
                 // Waits up to ten seconds for the vendor list; null otherwise.
                 if (!QTest::qWaitFor([home] { return !home->vendors().isEmpty(); }, 10000))
                     return nullptr;
                 // The selector dialog is the holder that tap presses in.
                 home->showVendorSelector();
                 return home->selector();
             },
             .tap = [](QWidget *holder) {
                 auto *selector = qobject_cast<VendorSelectorDialog *>(holder);
                 // The largest black blob in vendor row 0 is taken as the row's text to tap.
                 return pressPixels(selector->vendorRows(), 0, {Qt::black}, ControlPixels::Pick::Largest);
             }},
            {.name = "route checklist tick box",
             .script = "routes/assignRouteCustomer.php",
             .followUp = "routes/getRoutes.php",
             .open = [](StandinSession &ss) -> QWidget * {
                 // The first customer of the box is the one whose routes are ticked.
                 return new AssignRouteCustomer(ss.ctx, JsonText::forField(ss.box("customers").first().toObject(),
                                                                           "custId_SID"));
             },
             .within = routesShown,
             .tap = pressFirstTick},
            {.name = "customer logo upload",
             .script = "customers/updateCustomerImg.php",
             .followUp = "downloadAllData.php",
             .open = [](StandinSession &ss) -> QWidget * { return new ListCustomers(ss.ctx); },
             .within = [](StandinSession &ss, QWidget *page) -> QWidget * {
                 return qobject_cast<ListCustomers *>(page)->OpenPaxDialog(ss.box("customers").first().toObject(),
                                                                           QSize(1280, 800));
             },
             .tap = tapPicture("customerLogo")},
            {.name = "driver photo upload",
             .script = "drivers/updateDriverImg.php",
             .followUp = "drivers/getDrivers.php",
             .open = [](StandinSession &ss) -> QWidget * { return new ListAllDrivers(ss.ctx, "0"); },
             .within = dialogOf<ListAllDrivers>([](ListAllDrivers *l) {
                 return l->OpenDriverPaxDialog(fixed({{"driver_ID", "1"}, {"driverName", "Ann"}, {"driverStatus", "0"}}),
                                               QSize(1280, 800));
             }),
             .tap = tapPicture("driverPhoto")},
            {.name = "staff photo upload",
             .script = "roster/updateStaffImg.php",
             .followUp = "roster/getStaff.php",
             .open = [](StandinSession &ss) -> QWidget * { return new AttendanceStaffListActivity(ss.ctx, "0"); },
             .within = dialogOf<AttendanceStaffListActivity>([](AttendanceStaffListActivity *l) {
                 return l->OpenPaxDialog(fixed({{"staffNum", "7"}, {"Name", "Ann Lee"}, {"status", "0"}}));
             }),
             .tap = tapPicture("staffPhoto")},
            {.name = "print the pick sheet",
             .button = "printButton",
             .open = [](StandinSession &ss) -> QWidget * {
                 // The warehouse prints; the sales level is not offered the sheet.
                 AccountContext warehouse = ss.ctx;
                 // The context is copied before the level is changed, so the session's own context
                 // stays as it was.
                 warehouse.accountLevel = "1";
                 // The invoice is moved on to status "6" first; when that fails the page opens on
                 // an empty id and the row fails to find its button.
                 return new ViewInvoiceDetails(warehouse, invoiceIn(ss, "6"));
             },
             .within = [](StandinSession &, QWidget *page) -> QWidget * {
                 // The page is guarded because it may be deleted while the wait runs.
                 QPointer<QWidget> p(page);
                 QPushButton *open = nullptr;
                 // Waits up to ten seconds for pickSheetButton to be both visible and enabled; the
                 // assignment inside the condition keeps the last button found.
                 if (!QTest::qWaitFor([&] { return p && (open = p->findChild<QPushButton *>("pickSheetButton"))
                                                   && open->isVisible() && open->isEnabled(); },
                                      10000))
                     return nullptr;
                 // A plain QTest click, not press(), so opening the sheet never becomes lastClick.
                 QTest::mouseClick(open, Qt::LeftButton);
                 // The pick-sheet dialog is the holder whose printButton is pressed twice.
                 return shownDialog<PickSheetDialog>();
             },
             .posts = [](TestFormSweeps &t) -> qsizetype { return t.m_prints; }},
            // Reads the sheets of every order in the warehouse, then prints them as one.
            {.name = "print all pick sheets",
             .script = "invoices/printPicksheet.php",
             .followUp = "invoices/printPicksheetInvItems.php",
             .open = [](StandinSession &ss) -> QWidget * {
                 // An order in the warehouse, so there is a sheet to read.
                 invoiceIn(ss, "6");
                 // The dashboard is built after the order is in the warehouse, so its sheets can
                 // be read.
                 return new dashboardHome(ss.ctx);
             },
             .within = [](StandinSession &, QWidget *page) -> QWidget * {
                 // Waits up to ten seconds for the print-all button; null when it never shows.
                 return QTest::qWaitFor([page] { return printAll(page) != nullptr; }, 10000) ? page : nullptr;
             },
             .tap = [](QWidget *holder) {
                 // Looked up again at each press, since the dashboard may rebuild its buttons
                 // after a reply.
                 QPushButton *b = printAll(holder);
                 if (b)
                     press(b);
                 return b != nullptr;
             }},
            {.name = "invoice cart confirm",
             .script = "syncAPI/syncInvoiceItems.php",
             .followUp = "invoices/getInvoiceItems.php",
             .button = "cartConfirm",
             .open = [](StandinSession &ss) -> QWidget * {
                 // An invoice with no lines; the line is added locally below.
                 const QString inv = DemoRecords::invoiceWithLines(ss.server, ss.ctx, {}, {});
                 // The same sellable product as other invoice rows; an empty object when the box
                 // has none.
                 const QJsonObject p = sellable(ss);
                 bool added = false;
                 // addItemVessa adds one cart line for the product and calls back on any outcome;
                 // added only records that the call finished.
                 addItemVessa().addItem(inv, JsonText::of(p, "varietyNum_SID"), p, "1.0", "120.0", "10.0", "0.5", "0",
                                        "0.25", qApp, [&](InvoiceCartRules::Outcome) { added = true; });
                 // A page without the button fails the row as "did not open".
                 if (!QTest::qWaitFor([&] { return added; }, 5000))
                     return new QWidget;
                 // The product-adding page of that invoice, whose cartConfirm button posts the
                 // cart.
                 return InvoicePages::addProducts(ss.ctx, inv);
             }},
            {.name = "purchase cart confirm",
             .script = "syncAPI/syncPurchaseItems.php",
             .followUp = "purchases/getPurchaseItems.php",
             .button = "purchaseCartConfirm",
             .open = [](StandinSession &ss) -> QWidget * {
                 // The vendor with the most orders, so productsOf has a product to add.
                 const QString vendor = PurchaseOrders::busiestVendor(ss.server, ss.ctx);
                 const QString order = PurchaseOrders::create(ss.server, ss.ctx, vendor, "PO-CART");
                 // value(0) gives an empty object when the vendor has no products.
                 const QJsonObject p = PurchaseOrders::productsOf(ss.server, ss.ctx, vendor).value(0);
                 bool added = false;
                 // The cart line is added locally; the bool passed to the callback is ignored.
                 addPurchaseItemVessa().addItem(order, JsonText::of(p, "varietyNum_SID"), p, "30.0", "120.0", "10.0",
                                                "0", "0", "0", qApp, [&](bool) { added = true; });
                 // Waits up to five seconds for the line to be added.
                 if (!QTest::qWaitFor([&] { return added; }, 5000))
                     return new QWidget;
                 // The product picker of the order, holding purchaseCartConfirm.
                 return PurchasePages::picker(ss.ctx, order, vendor);
             }},
            {.name = "confirm an invoice",
             .script = "invoices/updateInvoiceStatus.php",
             .followUp = "invoices/getInvoiceItems.php",
             .button = "confirmButton",
             .open = [](StandinSession &ss) -> QWidget * {
                 // A new invoice with two of the sellable product, left in its first status.
                 return new ViewInvoiceDetails(ss.ctx, DemoRecords::invoiceWithLines(ss.server, ss.ctx,
                                                                                     QJsonArray{sellable(ss)}, {2}));
             }},
            // The warehouse's page then offers the pick sheet, which must not open.
            {.name = "send an invoice to the warehouse",
             .script = "invoices/updateInvoiceStatus.php",
             .followUp = "invoices/getInvoiceItems.php",
             .button = "sendToWarehouseButton",
             .open = [](StandinSession &ss) -> QWidget * {
                 // Copied context, as in the pick-sheet row.
                 AccountContext admin = ss.ctx;
                 admin.accountLevel = "1";
                 // The invoice is moved on to status "2" before the page opens.
                 return new ViewInvoiceDetails(admin, invoiceIn(ss, "2"));
             },
             .posts = [](TestFormSweeps &t) -> qsizetype {
                 // Counts status posts plus one when the navigator's top dialog is a
                 // PickSheetDialog, so a second press landing on the offered sheet breaks the
                 // count of one.
                 return t.s.server.requests("invoices/updateInvoiceStatus.php").size()
                        + (t.win->nav.topDialog() && qobject_cast<PickSheetDialog *>(t.win->nav.topDialog()) ? 1 : 0);
             }},
            // Its balance is due: the server refuses at once and the button opens again.
            {.name = "close an invoice with a balance due",
             .script = "invoices/closeinvoice.php",
             .button = "closeOrderButton",
             .open = [](StandinSession &ss) -> QWidget * { return new ViewInvoiceDetails(ss.ctx, invoiceIn(ss, "9")); }},
            {.name = "driver route checklist tick box",
             .script = "drivers/assignDriverRoutes.php",
             .followUp = "drivers/getRoutesAssignData.php",
             .open = [](StandinSession &ss) -> QWidget * { return new AssignDriverRoutes(ss.ctx, "1"); },
             .within = routesShown,
             .tap = pressFirstTick},
            // The form closes onto the brands, whose first card must not open.
            {.name = "add brand",
             .script = "inventory/addItem.php",
             .followUp = "downloadAllData.php",
             .button = "submitButton",
             .open = [](StandinSession &ss) -> QWidget * { return new InventoryHomePage(ss.ctx); },
             .within = [](StandinSession &, QWidget *page) -> QWidget * {
                 // The home page is guarded because the wait below may outlive it.
                 QPointer<QWidget> home(page);
                 QPushButton *add = nullptr;
                 // Waits up to ten seconds for addBrandButton to exist and be visible.
                 if (!QTest::qWaitFor([&] { return home && (add = home->findChild<QPushButton *>("addBrandButton"))
                                                   && add->isVisible(); },
                                      10000))
                     return nullptr;
                 // A plain QTest click, so the form's opening is not the click a double-click
                 // repeats.
                 QTest::mouseClick(add, Qt::LeftButton);
                 // The form is expected to be the navigator's current page at once; null
                 // otherwise, and the row reports it did not open.
                 QPointer<BrandForm> form = qobject_cast<BrandForm *>(Navigator::of(home)->current());
                 // The form shows once the vendors are read, off the window's thread.
                 if (!form || !QTest::qWaitFor([&] { return form && form->vendorLabel() && form->vendorLabel()->isVisible(); },
                                               10000))
                     return nullptr;
                 // The vendor selector is opened through the form itself; its dialog is the
                 // navigator's top dialog.
                 form->showVendorSelector();
                 OverlayDialog *selector = Navigator::of(form)->topDialog();
                 // No dialog, or no vendorRows list in it, ends the row as not opened.
                 auto *rows = selector ? selector->findChild<CardList *>("vendorRows") : nullptr;
                 // Waits up to ten seconds for at least one vendor card.
                 if (!rows || !QTest::qWaitFor([rows] { return rows->count() > 0; }, 10000))
                     return nullptr;
                 // Clicks the centre of the first card to choose that vendor.
                 QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->cardRect(0).center());
                 // The two text fields the form needs are filled through their editors.
                 form->nameEdit()->setText("Twice Pressed");
                 form->fastCodeEdit()->setText("TP1");
                 return form;
             },
             .posts = [](TestFormSweeps &t) -> qsizetype {
                 // Counts addItem posts plus one when a viewItemVaraties page is current, the page
                 // a press on the brands' first card opens.
                 return t.s.server.requests("inventory/addItem.php").size()
                        + (qobject_cast<viewItemVaraties *>(t.win->nav.current()) ? 1 : 0);
             }},
            // The form closes onto the new invoice's customer selector, which must stay.
            {.name = "add a customer from the new invoice's selector",
             .script = "customers/addNewCust.php",
             .followUp = "downloadAllData.php",
             .button = "submitButton",
             .open = [](StandinSession &ss) -> QWidget * { return new InvoicesHomePage(ss.ctx); },
             .within = [](StandinSession &, QWidget *page) -> QWidget * {
                 // The invoices home page opens its customer selector first.
                 auto *home = qobject_cast<InvoicesHomePage *>(page);
                 // showCustomerSelector creates the selector; it is taken at once and guarded,
                 // since it may close.
                 home->showCustomerSelector();
                 QPointer<CustomerSelectorDialog> selector(home->selector());
                 // The add button inside the selector opens the customer form.
                 auto *add = selector ? selector->findChild<QPushButton *>("addCustomer") : nullptr;
                 // Waits up to ten seconds for the add button; null when it never shows.
                 if (!add || !QTest::qWaitFor([add] { return add->isVisible(); }, 10000))
                     return nullptr;
                 QTest::mouseClick(add, Qt::LeftButton);
                 // The form must be the navigator's current page once the add button is clicked.
                 auto *form = qobject_cast<AddNewCustomer *>(Navigator::of(home)->current());
                 // Waits up to ten seconds for the form's inner form to be built.
                 if (!form || !QTest::qWaitFor([form] { return form->form() != nullptr; }, 10000))
                     return nullptr;
                 // Every field is filled by key through the inner form; email is given a
                 // one-letter value.
                 for (const auto &[key, text] : QList<QPair<QString, QString>>{{"name", "Twice Pressed"},
                                                                                {"addr", "8 Cellar Lane"},
                                                                                {"city", "Portland"},
                                                                                {"st", "OR"},
                                                                                {"zip", "97201"},
                                                                                {"county", "Multnomah"},
                                                                                {"email", "x"}})
                     form->form()->field(key)->setText(text);
                 // The customer form is the holder; its submitButton is pressed twice.
                 return form;
             },
             .posts = [](TestFormSweeps &t) -> qsizetype {
                 // Counts addNewCust posts plus one when the first screen is the invoices home
                 // page and its selector is gone, so a press that closes the selector breaks the
                 // count of one.
                 const auto *home = qobject_cast<InvoicesHomePage *>(t.win->nav.screens().value(0));
                 return t.s.server.requests("customers/addNewCust.php").size() + (home && !home->selector() ? 1 : 0);
             }},
            // Delivered and paid in full, so the server closes it.
            {.name = "close a delivered invoice",
             .script = "invoices/closeinvoice.php",
             .followUp = "invoices/getInvoiceItems.php",
             .button = "closeOrderButton",
             .open = [](StandinSession &ss) -> QWidget * {
                 // An invoice moved on to status "9", then paid in full below.
                 const QString inv = invoiceIn(ss, "9");
                 // The session's fields plus the invoice id, as getInvoiceStatus takes them.
                 const StandinProcess::Fields which = DemoRecords::session(ss.ctx) + StandinProcess::Fields{{"action", "1"}, {"invID_SID", inv}};
                 // The balance due is read from the first row of accData as text.
                 const QString due = ss.server.post("invoices/getInvoiceStatus.php", which)
                                         .value("accData").toArray().at(0).toObject().value("totalBal").toString();
                 // The whole balance is paid in one payment, so closing then succeeds.
                 ss.server.post("invoices/addpayment.php",
                                DemoRecords::session(ss.ctx) + StandinProcess::Fields{{"invID_SID", inv},
                                                                                      {"amount", due},
                                                                                      {"type", "1"},
                                                                                      {"date", "2025-01-15"},
                                                                                      {"TransNum", "5150"}});
                 // The page is built only after the payment, so it shows the closed-able state.
                 return new ViewInvoiceDetails(ss.ctx, inv);
             }},
        };
        // A reference to the static list shared by the data functions and the tests.
        return all;
    }

    // Opens the row's page and types its input; then presses its control as
    // the user does, each call, when it is on screen (false when it is not).
    // Empty when the page or its control never showed.
    std::function<bool()> openPress(const Press &p)
    {
        // The page is built and pushed before within runs, since within may wait for the page to
        // show or open dialogs over it.
        QWidget *page = p.open(s);
        win->nav.push(page);
        // Guarded, so a holder deleted later makes the returned press give false rather than touch
        // a dead widget.
        QPointer<QWidget> holder = p.within ? p.within(s, page) : page;
        if (!holder)
            return {};
        // Tap rows skip the lookup; for the others the button is found once, up to ten seconds,
        // before any typing.
        QPointer<QAbstractButton> b = p.tap ? nullptr : shownButton(holder, p.button);
        // Typed only into ValidatedField children of the holder; a name not found is skipped
        // without failing.
        for (const auto &t : p.typed)
            if (auto *f = holder->findChild<ValidatedField *>(t.first))
                f->setText(t.second);
        if (p.tap) {
            const auto tap = p.tap;
            // The tap closure checks the holder is alive before each call.
            return [holder, tap] { return holder && tap(holder); };
        }
        if (!b)
            return {};
        // The closure checks the button again at each call, so a press after the page moved on
        // gives false instead of clicking.
        return [b] {
            if (!b || !b->isVisible())
                return false;
            press(b);
            return true;
        };
    }

    // Waits up to ten seconds for the named button to be visible and enabled. After the timeout it
    // still gives back a visible but disabled button, and null when none is visible.
    QAbstractButton *shownButton(QWidget *page, const QString &name)
    {
        QPointer<QWidget> p(page);
        QAbstractButton *b = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                // Looked up again each poll, because pages may rebuild their buttons while
                // loading.
                b = p ? p->findChild<QAbstractButton *>(name) : nullptr;
                return b && b->isVisible() && b->isEnabled();
            },
            10000);
        return b && b->isVisible() ? b : nullptr;
    }

    // Lists each line edit whose trimmed text is "null", as its name and its parent's name, and
    // each combo box whose text or item data is "null".
    static QStringList nullFields(QWidget *page)
    {
        QStringList found;
        for (const QLineEdit *e : page->findChildren<QLineEdit *>())
            if (e->text().trimmed() == QLatin1String("null"))
                found << e->objectName() + "/" + e->parentWidget()->objectName();
        for (const QComboBox *c : page->findChildren<QComboBox *>())
            if (c->currentText() == QLatin1String("null") || c->currentData().toString() == QLatin1String("null"))
                found << c->objectName();
        return found;
    }

    // Every field, in every request to `script`, whose value is exactly "null"; a field sent twice
    // is listed twice.
    QStringList nullsSent(const QString &script)
    {
        QStringList found;
        for (const auto &request : s.server.requests(script))
            for (const auto &f : request)
                if (f.second == QLatin1String("null"))
                    found << f.first;
        return found;
    }

// Each sweep below runs as a ctest of its own: a new one is named in
// tests/CMakeLists.txt beside them.
private slots:
    // A session that fails to start fails the whole run.
    void initTestCase()
    {
        QVERIFY(s.start());
        // Static, so the picker closure reaches it without a capture, and it lives as long as the
        // run.
        static const QByteArray picture = TinyHttpServer::png(8);
        // Every picture request is answered at once with the same picture, so the upload rows
        // never wait on a chooser.
        ImagePicker::setPicker([](QWidget *, ImagePicker::Picked picked) { picked(picture); });
        // The handler captures this to count into m_prints.
        PrintService::setHandler([this](const PrintService::Request &, PrintService::Finished done) {
            ++m_prints;
            // The print dialog stays up a while, as it does for a user, past
            // a second press that comes after a double-click.
            QTimer::singleShot(1500, [done] {
                // The finished callback is checked before it is called, and gets false after 1.5
                // seconds.
                if (done)
                    done(false);
            });
        });
    }
    void cleanupTestCase()
    {
        // Both hooks are cleared so nothing set here outlives the test case.
        ImagePicker::setPicker({});
        PrintService::setHandler({});
    }
    void init()
    {
        // Clears the server's request logs and any delays or refusals set by the previous row.
        s.server.reset();
        // Zeroed per row, so a print row counts only its own dialogs.
        m_prints = 0;
        // A fresh window, so each row starts on an empty navigator.
        win = std::make_unique<Window>();
    }
    // Destroys the window with every page and dialog the row pushed.
    void cleanup() { win.reset(); }

    void noEditFormStartsWithOrSendsNull_data()
    {
        // Index into editForms().
        QTest::addColumn<int>("form");
        // The record key removed or nulled.
        QTest::addColumn<QString>("key");
        // True for a null value, false for a missing key.
        QTest::addColumn<bool>("asNull");
        // Two rows per key of each form's record; for example the driver record's five keys give
        // ten rows.
        for (int i = 0; i < editForms().size(); ++i) {
            // The same static list the test reads back by index.
            const EditForm &f = editForms().at(i);
            // record(s) is evaluated here, so box records are read as they stand when the data is
            // made.
            for (const QString &key : f.record(s).keys()) {
                QTest::addRow("%s, %s missing", qPrintable(f.name), qPrintable(key)) << i << key << false;
                QTest::addRow("%s, %s null", qPrintable(f.name), qPrintable(key)) << i << key << true;
            }
        }
    }
    void noEditFormStartsWithOrSendsNull()
    {
        // Index into editForms().
        QFETCH(int, form);
        QFETCH(QString, key);
        QFETCH(bool, asNull);
        const EditForm &f = editForms().at(form);
        QJsonObject record = f.record(s);
        // Guards against the record losing the key between data time and run time.
        QVERIFY(record.contains(key));
        if (asNull)
            record.insert(key, QJsonValue::Null);
        else
            record.remove(key);
        // The page is built from the changed record and pushed.
        QWidget *page = f.open(s, record);
        win->nav.push(page);
        // For dialog forms the page variable is replaced by the dialog, so the fields and the
        // button are looked up in it.
        if (f.within)
            page = f.within(s, record, page);
        // Waits up to ten seconds for a visible, enabled submit.
        QAbstractButton *submit = shownButton(page, f.button);
        // Null here fails the row as not opened.
        QVERIFY2(submit, "the form did not open");
        // Checked before any press, so a "null" shown by the form itself is caught even when the
        // form posts nothing.
        QCOMPARE(nullFields(page), QStringList());
        // Forms with no script stop here.
        if (f.script.isEmpty())
            return;
        // A single plain QTest click on the submit.
        QTest::mouseClick(submit, Qt::LeftButton);
        // A press that validation stops posts nothing; one that goes must not carry "null".
        (void)QTest::qWaitFor([&] { return !s.server.requests(f.script).isEmpty(); }, 800);
        // Fails listing each field name that went out as "null".
        QCOMPARE(nullsSent(f.script), QStringList());
    }

    // Each press twice: while its reply or its download is slow, and as a
    // double-click with the server answering at once, when the second click
    // lands on whatever the reply left in that place.
    void onePressOnePost_data()
    {
        // Index into presses().
        QTest::addColumn<int>("press");
        // A Pace value, stored as int.
        QTest::addColumn<int>("pace");
        // For example "add driver", with no followUp, gives two rows, and "Add New Category" gives
        // three.
        for (int i = 0; i < presses().size(); ++i) {
            // The press is repeated while its own reply is delayed.
            QTest::addRow("%s, again while its answer is on its way", qPrintable(presses().at(i).name)) << i << int(SlowReply);
            // The download case is made only where a reply starts one.
            if (!presses().at(i).followUp.isEmpty())
                QTest::addRow("%s, again before its download is in", qPrintable(presses().at(i).name))
                    << i << int(SlowFollowUp);
            // The double-click case is made for every press.
            QTest::addRow("%s, double-click with an instant server", qPrintable(presses().at(i).name))
                << i << int(InstantServer);
        }
    }
    void onePressOnePost()
    {
        // Index into presses().
        QFETCH(int, press);
        // The Pace the row runs at.
        QFETCH(int, pace);
        // A reference into the static list, valid for the whole run.
        const Press &p = presses().at(press);
        // Long enough that the second press comes while the first is still
        // on its way, even on a busy machine.
        if (pace == SlowFollowUp)
            QVERIFY(s.server.setFault(p.followUp, {{"delayMs", "1500"}}));
        else if (pace == SlowReply && !p.script.isEmpty())
            QVERIFY(s.server.setFault(p.script, {{"delayMs", "1500"}}));
        // Pushes the page, runs within and types the input; null when the page or control never
        // showed.
        const auto pressControl = openPress(p);
        // A null callable fails the row as not opened.
        QVERIFY2(pressControl, "the form did not open");
        // What opening the page posted (an order moved on to its status) does not count.
        const auto allPosts = [&] { return p.posts ? p.posts(*this) : s.server.requests(p.script).size(); };
        // Baseline taken after the page opened, so posts made while opening are excluded.
        const qsizetype postsBefore = allPosts();
        const auto posts = [&] { return allPosts() - postsBefore; };
        // Zero when the press starts no download.
        const auto followUps = [&] { return p.followUp.isEmpty() ? 0 : s.server.requests(p.followUp).size(); };
        // Downloads made while opening are excluded the same way.
        const qsizetype downloadsBefore = followUps();
        // User-style clicks only for the double-click case, and only around the first press, so
        // clicks inside within and later presses stay plain QTest ones.
        userClock = pace == InstantServer;
        // The first press; false when the control is not on screen.
        const bool shown = pressControl();
        userClock = false;
        QVERIFY2(shown, "the control is not on screen");
        // The delayed-download case waits only until that download has been asked for.
        if (pace == SlowFollowUp) {
            // The reply is in once its download has been asked for.
            QVERIFY(QTest::qWaitFor([&] { return followUps() > downloadsBefore; }, 10000));
        } else if (pace == InstantServer) {
            // Waits for the post, and for the download when there is one, before settling.
            QVERIFY(QTest::qWaitFor([&] { return posts() > 0 && (p.followUp.isEmpty() || followUps() > downloadsBefore); },
                                    10000));
            // Its answer and whatever it brings to the page.
            QVERIFY(WindowSettle::settle(&win->nav, 10000, true));
            // Set by the first press because userClock was on.
            QVERIFY(lastClick);
            // Repeats the recorded click as the second click of a double-click, on whatever now
            // occupies that spot.
            lastClick->again(150); // wherever the control was
        } else {
            // Past a double-click, so the press meets the form's own gate.
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        }
        if (pace != InstantServer)
            pressControl(); // where it is still shown
        // At least one post within ten seconds; the count is checked after the wait below.
        QVERIFY(QTest::qWaitFor([&] { return posts() > 0; }, 10000));
        // Nothing more sent: after the reply is in, or (the reply held back,
        // so the window does not come to rest at once) once it has settled.
        if (pace == SlowReply)
            QVERIFY(WindowSettle::settle(&win->nav, 20000, true));
        else
            QTest::qWait(300);
        // Exactly one post since the baseline.
        QCOMPARE(posts(), 1);
    }

    // A guard that shuts at the press must open again when the press came to
    // nothing, or the user can never try again.
    void aPressAfterARefusalPostsAgain_data()
    {
        // Index into presses().
        QTest::addColumn<int>("press");
        // Five guarded controls, looked up by name; a name missing from presses() adds no row.
        for (const char *name : {"route checklist tick box", "customer logo upload", "driver photo upload",
                                 "staff photo upload", "print the pick sheet"})
            for (int i = 0; i < presses().size(); ++i)
                if (presses().at(i).name == QLatin1String(name))
                    QTest::addRow("%s", name) << i;
    }
    void aPressAfterARefusalPostsAgain()
    {
        QFETCH(int, press);
        // A reference into the static list.
        const Press &p = presses().at(press);
        // A print has no refusal: its dialog closing is the end.
        if (!p.script.isEmpty())
            QVERIFY(s.server.setFault(p.script, {{"setKey", "status"}, {"value", "false"}}));
        // Pushes the page, runs within and types the input, as in the double-press test.
        const auto pressControl = openPress(p);
        // A null callable fails the row as not opened.
        QVERIFY2(pressControl, "the form did not open");
        // Counted from zero here, since this test takes no baseline.
        const auto posts = [&] { return p.posts ? p.posts(*this) : s.server.requests(p.script).size(); };
        // The first press; false when the control is not on screen.
        QVERIFY2(pressControl(), "the control is not on screen");
        // Waits up to ten seconds for exactly one post: the refused one.
        QVERIFY(QTest::qWaitFor([&] { return posts() == 1; }, 10000));
        // The guard opens once the refusal (or the dialog's end) is in, which
        // a busy machine delays: pressed again every 300 ms until it posts.
        bool again = false;
        // Up to 60 presses about 300 ms apart, near 18 seconds in all.
        for (int tries = 0; tries < 60 && !again; ++tries) {
            // The control must still be on screen for every retry.
            QVERIFY2(pressControl(), "the control went away");
            // A second post ends the loop.
            again = QTest::qWaitFor([&] { return posts() >= 2; }, 300);
        }
        // Fails when the control never posted again within the retries.
        QVERIFY2(again, "the control never posted again");
    }
};

// Builds a main that creates the QApplication and runs this test object.
QTEST_MAIN(TestFormSweeps)
#include "tst_FormSweeps.moc"
