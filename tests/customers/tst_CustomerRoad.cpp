// The customers road as a new user takes it, by clicks from the dashboard:
// "Add Customer" from the Quick Invoice selector with a tax city and state,
// the customer found in the selector and in the customer list, a logo, a
// route, disabled and found under "Disabled Customers", enabled again, its
// address edited; the stand-in holds each change.

#include "support/CustomerFixture.h"

#include "ImagePicker.h"
#include "NetworkImage.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "screens/macOs/customers_screen/AddNewCustomer.h"
#include "screens/macOs/customers_screen/CustomerForm.h"
#include "screens/macOs/customers_screen/CustomerListPage.h"
#include "screens/macOs/customers_screen/UpdateCustomerData.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/routes_screens/AssignRouteCustomer.h"
#include "widgets/CardList.h"
#include "widgets/CustomerSelectorDialog.h"
#include "widgets/LabelledDropdown.h"
#include "widgets/MainScreenFrame.h"
#include "widgets/SearchField.h"
#include "widgets/SideNaviGation.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace {
// Typed into the form and later searched as "harbourside"; the lower-case search finds it because
// names are matched ignoring case.
const QString name = QStringLiteral("Harbourside Tasting Room");

// Polls the navigator's current page for up to 20 seconds until it is a T. Returns null if no such
// page appears.
template <class T> T *waitTop(Navigator &nav)
{
    T *top = nullptr;
    (void)QTest::qWaitFor([&] { return (top = qobject_cast<T *>(nav.current())) != nullptr; }, 20000);
    return top;
}

// Searches every descendant of in, not only its direct children, and returns the first visible
// button whose text matches exactly. Returns null if none matches.
QPushButton *button(QWidget *in, const QString &text)
{
    for (QPushButton *b : in->findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// findText matches the label exactly and case-sensitively. A failed QVERIFY2 records the failure
// and returns from this helper only.
void choose(LabelledDropdown *dropdown, const QString &label)
{
    QComboBox *combo = dropdown->combo();
    const int index = combo->findText(label);
    QVERIFY2(index >= 0, qPrintable(label));
    // Selects the item the way a user choice would.
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only on user interaction. Emitting
    // it by hand runs whatever the dropdown does for a user's choice.
    emit combo->activated(index);
}

// Encodes a 64 by 64 image of one colour as PNG in memory. The test later compares these bytes
// with the file the server stores.
QByteArray logo()
{
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(QColor(0x1b, 0x5e, 0x20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}
} // namespace

class TestCustomerRoad : public QObject
{
    Q_OBJECT

    CustomerFixture fx;

    // Like the lists test's wait, but for up to 20 seconds, and the list must also have its cards
    // widget.
    CustomerListPage *listOf(customerHomePage *home)
    {
        CustomerListPage *list = nullptr;
        (void)QTest::qWaitFor([&] {
            list = qobject_cast<CustomerListPage *>(home->currentPage());
            return list && !list->loader()->isLoading() && list->cards();
        }, 20000);
        return list;
    }
    // Searches a tab of the home for the customer and taps its card.
    OverlayDialog *openCustomer(customerHomePage *home, int tab)
    {
        // The tab is clicked at its centre, the way a user would, rather than selected in code.
        QTest::mouseClick(home->tabBar(), Qt::LeftButton, {}, home->tabBar()->tabRect(tab).center());
        CustomerListPage *list = listOf(home);
        // If no list appears, the caller gets null and fails on its QVERIFY.
        if (!list)
            return nullptr;
        // A list keeps its search while a pushed page is shown over it.
        list->searchField()->selectAll();
        // Selecting first makes the new text replace any search left over from an earlier call on
        // the same list.
        QTest::keyClicks(list->searchField(), QStringLiteral("harbourside"));
        // Exactly one match is required, so the tap on row 0 reaches this customer and no other.
        if (list->shownCount() != 1)
            return nullptr;
        // Taps the card's text at the same offset the lists test uses.
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, list->cards()->cardRect(0).topLeft() + QPoint(90, 20));
        // Null if the tap opened no dialog.
        return fx.nav.topDialog();
    }

private slots:
    void initTestCase() { QVERIFY(fx.start()); }

    // One test for the whole road. Each step depends on the ones before it: the id read after
    // creating the customer is used for the image, the route, the status changes and the edit.
    void aNewUsersRoad()
    {
        // Dashboard, "Quick Invoice", "Add Customer".
        auto *dashboard = new dashboardHome(fx.ctx());
        fx.nav.replaceStack(dashboard);
        // Waits until the dashboard has finished loading and has content, so its buttons exist
        // before they are looked up.
        QTRY_VERIFY_WITH_TIMEOUT(!dashboard->loadArea()->isLoading() && dashboard->loadArea()->content(), 20000);
        QPushButton *quick = button(dashboard, QStringLiteral("Quick Invoice"));
        QVERIFY(quick);
        QTest::mouseClick(quick, Qt::LeftButton);
        // "Quick Invoice" opens the customer selector as a dialog over the dashboard.
        auto *selector = qobject_cast<CustomerSelectorDialog *>(fx.nav.topDialog());
        QVERIFY(selector);
        QTest::mouseClick(selector->addCustomerButton(), Qt::LeftButton);
        AddNewCustomer *add = waitTop<AddNewCustomer>(fx.nav);
        QVERIFY(add);
        // The form appears after the page opens, so the test waits for it.
        QTRY_VERIFY(add->form());
        CustomerForm *f = add->form();
        const QList<QPair<QString, QString>> typed = {{"name", name},       {"addr", "14 Quay Street"},
                                                      {"city", "Portland"}, {"st", "OR"},
                                                      {"zip", "97209"},     {"county", "Multnomah"},
                                                      {"phone", "5037771234"}, {"email", "tasting@harbourside.test"}};
        // Each value is typed key by key into the line edit of the field with that key.
        for (const auto &t : typed)
            QTest::keyClicks(f->field(t.first)->edit(), t.second);
        choose(f->dropdown("taxCityID"), QStringLiteral("Portland"));
        choose(f->dropdown("taxStateID"), QStringLiteral("OR"));
        // After a choice, shownValue() gives the id the server is expected to store, which is
        // compared below.
        const QString cityId = f->dropdown("taxCityID")->shownValue();
        const QString stateId = f->dropdown("taxStateID")->shownValue();
        QTest::mouseClick(add->submitButton(), Qt::LeftButton);
        // Submitting pops the form back to the dashboard it was pushed over.
        QTRY_COMPARE_WITH_TIMEOUT(fx.nav.current(), dashboard, 20000);
        QVERIFY(selector->isVisible()); // back to the selector it was opened from
        // The new record is found on the server by its name, and its id is kept for every later
        // lookup.
        QJsonObject onServer = fx.serverCustomer("name", name);
        QCOMPARE(onServer.value("taxCityID"), QJsonValue(cityId));
        QCOMPARE(onServer.value("taxStateID"), QJsonValue(stateId));
        const QString id = onServer.value("custId_SID").toString();

        // The selector lists the new customer after the dashboard's refresh.
        QTest::mouseClick(button(selector, QStringLiteral("Cancel")), Qt::LeftButton);
        // The selector's list is read when the dashboard loads, so the new customer appears only
        // after this refresh.
        QTest::mouseClick(dashboard->findChild<QToolButton *>("refreshButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dashboard->loadArea()->isLoading() && dashboard->loadArea()->content(), 20000);
        QTest::mouseClick(button(dashboard, QStringLiteral("Quick Invoice")), Qt::LeftButton);
        selector = qobject_cast<CustomerSelectorDialog *>(fx.nav.topDialog());
        QTest::keyClicks(selector->searchField(), QStringLiteral("harbourside"));
        // Exactly one row matches "harbourside".
        QCOMPARE(selector->list()->model()->rowCount(), 1);
        QTest::mouseClick(button(selector, QStringLiteral("Cancel")), Qt::LeftButton);

        // The rail's "Customers" tile; the customer in "List Customers"; a logo.
        MainScreenFrame *frame = dashboard;
        QToolButton *customersTile = nullptr;
        // The rail's tile is found by its tooltip. If several tiles match, the last one is kept.
        for (QToolButton *tile : frame->rail()->tiles())
            if (tile->toolTip() == QLatin1String("Customers"))
                customersTile = tile;
        QVERIFY(customersTile);
        QTest::mouseClick(customersTile, Qt::LeftButton);
        customerHomePage *home = waitTop<customerHomePage>(fx.nav);
        QVERIFY(home);
        const QByteArray picture = logo();
        // The picker is replaced with one that hands over the logo bytes at once, so tapping the
        // logo opens no file chooser.
        ImagePicker::setPicker([picture](QWidget *, ImagePicker::Picked picked) { picked(picture); });
        // A QPointer becomes null if the dialog is deleted, so the wait below also works when the
        // dialog is gone.
        QPointer<OverlayDialog> dialog = openCustomer(home, 0);
        QVERIFY(dialog);
        auto *image = dialog->findChild<NetworkImage *>("customerLogo");
        QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
        // The dialog closes once the upload is done.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull() || dialog->isClosing(), 20000);
        // An empty function puts the default picker back, so later steps are not handed the logo.
        ImagePicker::setPicker({});
        const QString img = fx.serverCustomer("custId_SID", id).value("custImg").toString();
        QVERIFY(!img.isEmpty());
        // The file stored under the image folder must hold exactly the bytes that were picked.
        QCOMPARE(fx.server().get(fx.server().hostRoot() + "IMGDATA/CUSTOMERS/" + img).body, picture);

        // A route by the card's route button.
        CustomerListPage *list = listOf(home);
        // The list still holds the "harbourside" search from openCustomer, so row 0 is this
        // customer's card.
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, list->cards()->buttonRect(0, "route").center());
        AssignRouteCustomer *routes = waitTop<AssignRouteCustomer>(fx.nav);
        QVERIFY(routes);
        QTRY_VERIFY_WITH_TIMEOUT(!routes->loader()->isLoading() && routes->cards(), 20000);
        // Row 0 of the checklist is the server's first route.
        QCOMPARE(routes->cards()->card(0).title, QStringLiteral("Route 1 Portland"));
        QTest::mouseClick(routes->cards()->viewport(), Qt::LeftButton, {},
                          routes->cards()->buttonRect(0, RouteChecklist::tickButton).center());
        // The tick shows only after the page has reloaded with the one new link.
        QTRY_VERIFY_WITH_TIMEOUT(!routes->loader()->isLoading() && routes->linkedRoutes().size() == 1, 20000);
        // allRoutes() is in the same order as the cards, so index 0 is the route that was ticked.
        const QString routeId = routes->allRoutes().at(0).value("routeID").toString();
        QCOMPARE(routes->linkedRoutes(), QStringList({routeId}));
        QTest::mouseClick(routes->backArrow(), Qt::LeftButton);
        QCOMPARE(fx.nav.current(), home);
        // Asks the server directly, with action "1" and this customer's id, for the routes linked
        // to the customer. Only one link may exist.
        const QJsonArray linked = fx.server()
                                      .post("routes/getRoutes.php", {{"userNum", fx.ctx().userNum}, {"accNum", "1001"},
                                                                     {"token", fx.ctx().token}, {"action", "1"},
                                                                     {"udid", "test-udid"}, {"custId_SID", id}})
                                      .value("custData")
                                      .toArray();
        QCOMPARE(linked.size(), 1);

        // Disabled, found under "Disabled Customers", enabled again.
        dialog = openCustomer(home, 0);
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>("disableCustomer"), Qt::LeftButton);
        // Disabling moves the navigator off the home, and a home is then waited for again before
        // searching.
        QTRY_VERIFY_WITH_TIMEOUT(fx.nav.current() != home, 20000);
        home = waitTop<customerHomePage>(fx.nav);
        // The status is stored as the text "2", the value the disabled tab compares.
        QCOMPARE(fx.serverCustomer("custId_SID", id).value("custStatus"), QJsonValue("2"));
        // The disabled customer is found on tab 1 and opens the disabled customer's dialog.
        dialog = openCustomer(home, 1);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("disabledCustomerDetails"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("enableCustomer"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(fx.nav.current() != home, 20000);
        home = waitTop<customerHomePage>(fx.nav);
        // Enabling stores the text "1" again.
        QCOMPARE(fx.serverCustomer("custId_SID", id).value("custStatus"), QJsonValue("1"));

        // Its address edited.
        dialog = openCustomer(home, 0);
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>("editCustomer"), Qt::LeftButton);
        UpdateCustomerData *edit = waitTop<UpdateCustomerData>(fx.nav);
        QVERIFY(edit);
        QTRY_VERIFY(edit->form());
        // The edit form opens with the stored tax city already chosen.
        QCOMPARE(edit->form()->dropdown("taxCityID")->shownValue(), cityId);
        QLineEdit *addr = edit->form()->field("addr")->edit();
        QCOMPARE(addr->text(), QStringLiteral("14 Quay Street"));
        // Selecting first makes the typed address replace the old one rather than extend it.
        addr->selectAll();
        QTest::keyClicks(addr, QStringLiteral("2 Pier Lane"));
        QTest::mouseClick(edit->submitButton(), Qt::LeftButton);
        // Submitting the edit returns to the customer home.
        QTRY_COMPARE_WITH_TIMEOUT(fx.nav.current(), home, 20000);

        // Reread after the edit, so the checks see what the server now holds.
        onServer = fx.serverCustomer("custId_SID", id);
        QCOMPARE(onServer.value("addr"), QJsonValue("2 Pier Lane"));
        QCOMPARE(onServer.value("name"), QJsonValue(name));
        QCOMPARE(onServer.value("taxCityID"), QJsonValue(cityId));
        QCOMPARE(onServer.value("taxStateID"), QJsonValue(stateId));
        // Editing the address leaves the image, the status and the tax ids as they were.
        QCOMPARE(onServer.value("custImg"), QJsonValue(img));
        QCOMPARE(onServer.value("custStatus"), QJsonValue("1"));
        // Every key of the stored record is checked, so no field holds the text "null".
        for (auto it = onServer.begin(); it != onServer.end(); ++it)
            QVERIFY2(it.value() != QJsonValue("null"), qPrintable(it.key()));
    }
};

QTEST_MAIN(TestCustomerRoad)
#include "tst_CustomerRoad.moc"
