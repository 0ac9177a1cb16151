/*
 * Drives the vendor screens in a Navigator window against the fixture's server process. The tests
 * click widgets, then read back the posts that server().requests(path) recorded as ordered
 * name–value pairs, and the records stored under fx.box. The fixture starts once for the whole
 * run. Each test gets a new, exposed Navigator, and cleanup destroys it before resetting the
 * server, so recorded posts and set faults do not carry into the next test. Some tests use
 * setFault with "once" to make a single request fail, then repeat the action to see it succeed.
 */
#include "../purchases/support/PurchaseFixture.h"

#include "Navigator.h"
#include "ScreenLoader.h"
#include "Toast.h"
#include "ValidatedField.h"
#include "screens/macOs/purchase_screens/PurchaseHomePage.h"
#include "screens/macOs/purchase_screens/VendorSelectorDialog.h"
#include "screens/macOs/vendor_screen/ListVendors.h"
#include "screens/macOs/vendor_screen/UpdateVendorData.h"
#include "screens/macOs/vendor_screen/VendorForm.h"
#include "screens/macOs/vendor_screen/VendorHomePage.h"
#include "screens/macOs/vendor_screen/addNewVendor.h"
#include "widgets/CardList.h"
#include "widgets/DetailsTable.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

// The vendors home, its lists and details, and the two vendor forms, as the
// back office clicks them.
class TestVendors : public QObject
{
    Q_OBJECT

    PurchaseFixture fx;
    // nav is created in init and destroyed in cleanup, so each test starts from an empty screen
    // stack.
    std::unique_ptr<Navigator> nav;

    StandinProcess &server() { return fx.s.server; }

    // Replaces the stack with a new home page and selects the tab. It then waits up to 5 s for
    // that tab's ListVendors, either the page itself or a child of it, to finish loading and own a
    // card list. If the wait times out it returns whatever it found, possibly null, so callers
    // check the result.
    ListVendors *openTab(int tab)
    {
        auto *home = new VendorHomePage(fx.s.ctx);
        nav->replaceStack(home);
        home->tabBar()->setCurrentIndex(tab);
        ListVendors *list = nullptr;
        (void)QTest::qWaitFor([&] {
            QWidget *page = home->currentPage();
            list = page ? qobject_cast<ListVendors *>(page) : nullptr;
            if (!list && page)
                list = page->findChild<ListVendors *>();
            return list && !list->loader()->isLoading() && list->cards();
        }, 5000);
        return list;
    }

    // The names keep the posted order, so tests can compare the exact field order of a request.
    static QStringList names(const QList<QPair<QString, QString>> &fields)
    {
        QStringList out;
        for (const auto &f : fields)
            out << f.first;
        return out;
    }
    // A missing key gives "<absent>", so it can never equal an empty posted value.
    static QString valueOf(const QList<QPair<QString, QString>> &fields, const QString &key)
    {
        for (const auto &f : fields)
            if (f.first == key)
                return f.second;
        return QStringLiteral("<absent>");
    }

    // Returns the first stored vendor with this producer, or an empty object when there is none.
    QJsonObject storedVendor(const QString &producer)
    {
        for (const QJsonValue &v : fx.box("vendorList"))
            if (v.toObject().value("producer").toString() == producer)
                return v.toObject();
        return {};
    }

    // Fills the form's fields with `<key> value` texts and presses its button.
    static void fillAndSubmit(VendorForm *form, const QString &producer)
    {
        // licExpiry is skipped because its text comes from the date picker. Every other field gets
        // its own objectName plus " value", so each posted value can be traced to its field.
        for (ValidatedField *f : form->fields())
            if (f->objectName() != "licExpiry")
                f->setText(f->objectName() + " value");
        // The producer is set after the loop so it overrides the generic text the loop gave it.
        form->field("producer")->setText(producer);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase() { QVERIFY(fx.start()); }
    void init()
    {
        nav = std::make_unique<Navigator>();
        nav->resize(1280, 800);
        nav->show();
        // The window must be exposed before any test clicks, or the mouse events would not reach
        // the widgets.
        QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    }
    void cleanup()
    {
        // The navigator goes first so no screen is still waiting on the server when the server is
        // reset.
        nav.reset();
        server().reset();
    }

    void expiryTexts()
    {
        const QDateTime t(QDate(2026, 12, 14), QTime(13, 10, 44, 123));
        // Milliseconds always take three digits. A second argument adds three more digits, so 7
        // becomes "007".
        QCOMPARE(VendorForm::expiryText(t), QStringLiteral("2026-12-14 13:10:44.123"));
        QCOMPARE(VendorForm::expiryText(t, 7), QStringLiteral("2026-12-14 13:10:44.123007"));
        QCOMPARE(VendorForm::expiryText(QDateTime(QDate(2027, 5, 1), QTime(0, 0))),
                 QStringLiteral("2027-05-01 00:00:00.000"));
    }

    void addFormPostsEveryFieldInOrderAndTheSelectorShowsTheVendor()
    {
        auto *home = new PurchaseHomePage(fx.s.ctx);
        nav->replaceStack(home);
        auto *form = new addNewVendor(fx.s.ctx);
        nav->push(form);
        QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
        QCOMPARE(form->title(), QStringLiteral("Add New Vendor"));
        QVERIFY(form->rail() && form->backArrow());
        VendorForm *f = form->form();
        QStringList labels;
        for (ValidatedField *field : f->fields())
            labels << field->findChild<QLabel *>()->text();
        QCOMPARE(labels.first(), QStringLiteral("Producer Name"));
        QCOMPARE(labels.last(), QStringLiteral("Contact Number"));
        // The form has 14 labelled fields, from the producer name to the contact number.
        QCOMPARE(labels.size(), 14);

        // Nothing goes without a name; blanks are a name.
        QTest::mouseClick(f->submitButton(), Qt::LeftButton);
        QCOMPARE(f->field("producer")->message(), QStringLiteral("Please enter name"));
        QTest::qWait(100);
        // The short wait gives any wrongly sent post time to arrive before the count is checked.
        QCOMPARE(server().requests("vendors/addnewvendor.php").size(), 0);

        // Picking a date, then cancelling a second pick, keeps the first.
        QTest::mouseClick(f->field("licExpiry")->edit(), Qt::LeftButton);
        OverlayDialog *picker = nav->topDialog();
        QVERIFY(picker && picker->objectName() == "datePicker");
        picker->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2027, 5, 1));
        QTest::mouseClick(picker->findChild<QPushButton *>("okDate"), Qt::LeftButton);
        QTRY_COMPARE(f->field("licExpiry")->text(), QStringLiteral("2027-05-01"));
        // The second pick starts from the calendar icon at the field's start, clicked through the window.
        QLineEdit *expiry = f->field("licExpiry")->edit();
        // The point lies 12 px in from the field's left edge at mid-height, mapped into window
        // coordinates. The click is sent to the window, which routes it to whatever sits at that
        // point, here the icon.
        const QPoint icon = expiry->mapTo(nav->window(), QPoint(12, expiry->height() / 2));
        QTest::mouseClick(nav->window()->windowHandle(), Qt::LeftButton, {}, icon);
        // The wait is for a new picker, so the first one must have closed after OK.
        QTRY_VERIFY(nav->topDialog() && nav->topDialog() != picker);
        picker = nav->topDialog();
        picker->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2030, 1, 1));
        QTest::mouseClick(picker->findChild<QPushButton *>("cancelDate"), Qt::LeftButton);
        QTRY_VERIFY(!nav->topDialog());
        QCOMPARE(f->field("licExpiry")->text(), QStringLiteral("2027-05-01"));

        fillAndSubmit(f, "Fjord Vintners");
        // The second press comes while the first post is running, and only one post may be
        // recorded.
        QTest::mouseClick(f->submitButton(), Qt::LeftButton); // a second press while it runs
        QTRY_VERIFY_WITH_TIMEOUT(nav->current() == home, 10000);
        const auto posts = server().requests("vendors/addnewvendor.php");
        QCOMPARE(posts.size(), 1);
        // The credentials come first, then the form's fields in form order. The picked day is sent
        // as midnight with milliseconds.
        QCOMPARE(names(posts.first()),
                 (QStringList{"userNum", "accNum", "token", "udid", "producer", "addr", "addr2", "city", "st", "zip",
                              "country", "phone1", "phone2", "email", "licNum", "licExpiry", "fein",
                              "contactNumber"}));
        QCOMPARE(valueOf(posts.first(), "licNum"), QStringLiteral("licNum value"));
        QCOMPARE(valueOf(posts.first(), "licExpiry"), QStringLiteral("2027-05-01 00:00:00.000"));
        QCOMPARE(valueOf(posts.first(), "contactNumber"), QStringLiteral("contactNumber value"));
        // A successful add is followed by exactly one full data download.
        QCOMPARE(server().requests("downloadAllData.php").size(), 1);

        // The stored record carries what was sent.
        const QJsonObject stored = storedVendor("Fjord Vintners");
        QCOMPARE(stored.value("licNum").toString(), QStringLiteral("licNum value"));
        QCOMPARE(stored.value("contactNumber").toString(), QStringLiteral("contactNumber value"));
        // A new vendor is stored with status "0", the status the first list tab shows.
        QCOMPARE(stored.value("status").toString(), QStringLiteral("0"));

        // The purchase home's selector shows it after a refresh.
        home->getPurchases();
        // The wait ends only once the refreshed list is as long as the stored one, so the new
        // vendor is sure to be loaded before the selector opens.
        QTRY_VERIFY_WITH_TIMEOUT(home->vendors().size() == fx.box("vendorList").size(), 5000);
        home->showVendorSelector();
        QTRY_VERIFY(home->selector());
        // The search is typed in lower case against a name with capitals, and it must still find
        // the vendor.
        home->selector()->findChild<QLineEdit *>(QStringLiteral("vendorSearch"))->setText("fjord");
        QTRY_COMPARE(home->selector()->vendorRows()->count(), 1);
        QCOMPARE(home->selector()->vendorRows()->card(0).title, QStringLiteral("Fjord Vintners"));
    }

    void addWithoutAPickSendsTheMomentItOpened()
    {
        const QDateTime before = QDateTime::currentDateTime();
        auto *form = new addNewVendor(fx.s.ctx);
        nav->replaceStack(form);
        // With nothing picked, the expiry sent is the moment the form opened.
        const QString sent = form->form()->expiryToSend();
        const QDateTime at = QDateTime::fromString(sent.left(23), "yyyy-MM-dd HH:mm:ss.zzz");
        // The first 23 characters must read as a millisecond time between the moment before the
        // form was made and now. A 26-character text carries three more microsecond digits.
        QVERIFY2(at.isValid() && at.msecsTo(before) <= 0 && at.msecsTo(QDateTime::currentDateTime()) >= 0,
                 qPrintable(sent));
        QVERIFY(sent.size() == 23 || sent.size() == 26);

        // A refused post keeps everything entered; the same post can go again.
        server().setFault("vendors/addnewvendor.php", {{"setKey", "status"}, {"value", "false"}, {"once", "1"}});
        fillAndSubmit(form->form(), "   ");
        QTRY_VERIFY_WITH_TIMEOUT(server().requests("vendors/addnewvendor.php").size() == 1, 5000);
        // After a refusal the button is enabled again, the progress indicator hidden, the entered
        // text kept and the form left open.
        QTRY_VERIFY(form->form()->submitButton()->isEnabled());
        QVERIFY(form->form()->progress()->isHidden());
        QCOMPARE(form->form()->field("city")->text(), QStringLiteral("city value"));
        QCOMPARE(nav->current(), form);
        // The expiry fixed when the form opened is the one sent, not the time of the press.
        QCOMPARE(valueOf(server().requests("vendors/addnewvendor.php").first(), "licExpiry"), sent);
    }

    void editFormStartsFromTheRecordWithoutNull()
    {
        const QJsonObject vendor = fx.box("vendorList").at(1).toObject();
        QJsonObject record = vendor;
        // phone2 is set to JSON null and contactNumber removed, and both must show as empty
        // fields, not as "null".
        record.insert("phone2", QJsonValue::Null);
        record.remove("contactNumber");
        auto *page = new UpdateVendorData(vendor.value("vendorID_SID").toString(), fx.s.ctx.accNum, fx.s.ctx.userNum,
                                          fx.s.ctx.token, record);
        // A page is put beneath the form, so a successful update has somewhere to pop back to.
        nav->replaceStack(new QLabel("beneath"));
        nav->push(page);
        QCOMPARE(page->title(), QStringLiteral("Update Vendor"));
        QVERIFY(!page->rail() && page->backArrow());
        VendorForm *f = page->form();
        QCOMPARE(f->submitButton()->text(), QStringLiteral("Update Vendor"));
        QCOMPARE(f->field("producer")->text(), vendor.value("producer").toString());
        QCOMPARE(f->field("licNum")->text(), vendor.value("licNum").toString());
        QCOMPARE(f->field("phone2")->text(), QString());
        QCOMPARE(f->field("contactNumber")->text(), QString());
        f->field("contactNumber")->setText("555-0101");
        QTest::mouseClick(f->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(nav->current() != page, 10000);
        const auto posts = server().requests("vendors/updatevendor.php");
        QCOMPARE(posts.size(), 1);
        const auto &p = posts.first();
        // Past the first 14 names, vendorID_SID is posted between fein and contactNumber.
        QCOMPARE(names(p).mid(14),
                 (QStringList{"licNum", "licExpiry", "fein", "vendorID_SID", "contactNumber"}));
        QCOMPARE(valueOf(p, "licExpiry"), vendor.value("licExpiry").toString());
        // A null phone2 is posted and stored as an empty text.
        QCOMPARE(valueOf(p, "phone2"), QString());
        QCOMPARE(valueOf(p, "vendorID_SID"), vendor.value("vendorID_SID").toString());
        const QJsonObject stored = storedVendor(vendor.value("producer").toString());
        QCOMPARE(stored.value("contactNumber").toString(), QStringLiteral("555-0101"));
        QCOMPARE(stored.value("phone2").toString(), QString());
    }

    void listsSplitByStatusAndSearch()
    {
        ListVendors *active = openTab(0);
        QVERIFY(active);
        QVERIFY(!active->allVendors().isEmpty());
        // The first tab holds only status "0" vendors, and it has one card per vendor.
        for (const QJsonObject &v : active->allVendors())
            QCOMPARE(v.value("status").toString(), QStringLiteral("0"));
        QCOMPARE(active->cards()->count(), active->allVendors().size());
        const QJsonObject first = active->allVendors().first();

        QLineEdit *search = active->searchField();
        QCOMPARE(search->placeholderText(), QStringLiteral("Search Vendor Name or Phone Number"));
        search->setText(first.value("producer").toString().left(1));
        QCOMPARE(active->shownVendors().size(), active->allVendors().size());
        // The last four digits of phone1 must filter by phone, and every vendor shown must contain
        // them.
        const QString phonePart = first.value("phone1").toString().right(4);
        search->setText(phonePart);
        QVERIFY(!active->shownVendors().isEmpty());
        for (const QJsonObject &v : active->shownVendors())
            QVERIFY(v.value("phone1").toString().contains(phonePart));
        // An upper-case copy of the name still finds the vendor, so case is ignored.
        search->setText(first.value("producer").toString().toUpper());
        QVERIFY(active->shownVendors().contains(first));
        QCOMPARE(active->cards()->count(), active->shownVendors().size());

        ListVendors *disabled = openTab(1);
        QVERIFY(disabled && !disabled->allVendors().isEmpty());
        for (const QJsonObject &v : disabled->allVendors())
            QCOMPARE(v.value("status").toString(), QStringLiteral("1"));
    }

    void detailsShowTheLicenceAndDisableMovesTheVendor()
    {
        ListVendors *active = openTab(0);
        QVERIFY(active);
        active->searchField()->setText(active->allVendors().first().value("producer").toString());
        const QJsonObject vendor = active->shownVendors().first();
        // The click lands at the centre of the first card's rectangle, in viewport coordinates.
        QTest::mouseClick(active->cards()->viewport(), Qt::LeftButton, {}, active->cards()->cardRect(0).center());
        OverlayDialog *dialog = nav->topDialog();
        QVERIFY(dialog && dialog->objectName() == "vendorDetails");
        auto *table = dialog->findChild<DetailsTable *>();
        // Row 7 holds the licence number and row 1 the two address lines joined by a space. The
        // licence is checked as non-empty so the comparison is not between two empty texts.
        QCOMPARE(table->valueAt(7), vendor.value("licNum").toString());
        QVERIFY(!vendor.value("licNum").toString().isEmpty());
        QCOMPARE(table->valueAt(1), vendor.value("addr").toString() + ' ' + vendor.value("addr2").toString());
        // An active vendor's details offer only the disable button.
        QVERIFY(!dialog->findChild<QPushButton *>("enableVendor"));

        // An unreadable answer: the error toast, the dialog stays.
        server().setFault("vendors/enableDisableVendor.php", {{"body", "oops"}, {"once", "1"}});
        auto *disable = dialog->findChild<QPushButton *>("disableVendor");
        QTest::mouseClick(disable, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(disable->isEnabled(), 5000);
        QCOMPARE(nav->topDialog(), dialog);
        auto *toast = nav->findChild<Toast *>();
        QVERIFY(toast);
        QCOMPARE(toast->text(), QStringLiteral("Sorry, Server is not responding, Please try again later."));

        // The second try succeeds, and the dialog closes.
        QTest::mouseClick(disable, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!nav->topDialog(), 10000);
        const auto posts = server().requests("vendors/enableDisableVendor.php");
        QCOMPARE(names(posts.last()), (QStringList{"userNum", "accNum", "token", "action", "vendorID_SID", "udid"}));
        // Action "1" is the one the disable button posts.
        QCOMPARE(valueOf(posts.last(), "action"), QStringLiteral("1"));
        QVERIFY(!active->allVendors().contains(vendor));
        // After the disable, the list shows the whole tab again even though the search text stays
        // in the field.
        QCOMPARE(active->shownVendors().size(), active->allVendors().size()); // the whole tab again
        QVERIFY(!active->searchField()->text().isEmpty());

        ListVendors *disabled = openTab(1);
        bool listed = false;
        // The copy in this tab has status "1", unlike the active-tab copy, so vendors are matched
        // by vendorID_SID alone.
        for (const QJsonObject &v : disabled->allVendors())
            listed = listed || v.value("vendorID_SID") == vendor.value("vendorID_SID");
        QVERIFY(listed);
    }
};

QTEST_MAIN(TestVendors)
#include "tst_Vendors.moc"
