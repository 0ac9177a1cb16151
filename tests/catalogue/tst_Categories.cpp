/*
 * Drives the category screens end to end against a local HTTP server and a fake back end seeded
 * with six category records. Each test gets fresh objects from init, and cleanup deletes them in
 * the reverse of their creation order. openList puts a category home page on the navigator and
 * waits for its first tab to be a loaded list, and shown reads the names back in model order. The
 * tests then work the list, search, details dialog, edit and add forms, refresh and disable,
 * checking the recorded request bodies and the bar or toast that appears.
 */
#include "BottomBar.h"
#include "CatalogueTestKit.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "TestServices.h"
#include "TinyHttpServer.h"
#include "Toast.h"
#include "ValidatedField.h"
#include "screens/macOs/category_screens/AddNewCategory.h"
#include "screens/macOs/category_screens/CategoryListModel.h"
#include "screens/macOs/category_screens/EditCategory.h"
#include "screens/macOs/category_screens/ListCategory.h"
#include "screens/macOs/category_screens/categoryHomePage.h"
#include "widgets/DetailsTable.h"
#include "widgets/RebuildingTabs.h"
#include "widgets/SearchField.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabBar>

using namespace CatalogueTestKit;

class TestCategories : public QObject
{
    Q_OBJECT

    TinyHttpServer *server = nullptr;
    TestServices *env = nullptr;
    Window *win = nullptr;
    FakeBackEnd *back = nullptr;

    // The result of qWaitFor is dropped, so on timeout this returns whatever was last seen,
    // possibly nullptr or a list still loading; tests that depend on it check for null.
    ListCategory *openList()
    {
        auto *home = new categoryHomePage(account());
        win->nav.replaceStack(home);
        ListCategory *list = nullptr;
        (void)QTest::qWaitFor([&] {
            // tabs() can be null until the home page has built them, so it is checked before
            // page() is read.
            list = home->tabs() ? qobject_cast<ListCategory *>(home->tabs()->page()) : nullptr;
            return list && !list->loader()->isLoading();
        });
        return list;
    }
    // Reads the "categoryName" of each model record in row order, so comparisons check both
    // filtering and ordering.
    QStringList shown(ListCategory *list) const
    {
        QStringList names;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            names << list->model()->record(r).value("categoryName").toString();
        return names;
    }

private slots:
    void init()
    {
        server = new TinyHttpServer;
        env = new TestServices(server->root());
        back = new FakeBackEnd;
        // "Closed" has status "0" and "Nostatus" has no status at all; the list test expects
        // neither, so these two rows exercise the active-only filter. Only "Red" carries sequence,
        // created_AT and parent.
        back->put("catList", records(R"([
            {"categoryNum_SID":"12","categoryName":"Red","status":"1","sequence":"1","created_AT":"2024-01-01 00:00:00","parent":"0"},
            {"categoryNum_SID":"7","categoryName":"Closed","status":"0"},
            {"categoryNum_SID":"112","categoryName":"IMPORTED","status":"1"},
            {"categoryNum_SID":"3","categoryName":"Sparkling 12","status":"1"},
            {"categoryNum_SID":"120","categoryName":"White","status":"1"},
            {"categoryNum_SID":"8","categoryName":"Nostatus"}])"));
        win = new Window;
    }
    void cleanup()
    {
        delete win;
        delete back;
        delete env;
        delete server;
    }

    // Only the four records with status "1" appear, in the order they were stored rather than
    // sorted by name or id.
    void listsActiveCategoriesInStoredOrder()
    {
        ListCategory *list = openList();
        QVERIFY(list);
        QCOMPARE(shown(list), QStringList({"Red", "IMPORTED", "Sparkling 12", "White"}));
    }

    void noDownloadYetGivesAnEmptyList()
    {
        // With nothing stored, the list opens with zero rows instead of failing to load.
        back->clear();
        ListCategory *list = openList();
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 0);
    }

    // Expected outcomes: "1" keeps all four active rows, but "12" keeps only ids 12, 112 and 120
    // and drops "Sparkling 12" (id 3); "ed" matches "Red" and "IMPORTED" regardless of case; " 12"
    // with a leading space finds nothing; clearing restores all four.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one char") << "1" << QStringList({"Red", "IMPORTED", "Sparkling 12", "White"});
        QTest::newRow("numeric ids only") << "12" << QStringList({"Red", "IMPORTED", "White"});
        QTest::newRow("name any case") << "ed" << QStringList({"Red", "IMPORTED"});
        QTest::newRow("leading space numeric") << " 12" << QStringList();
        QTest::newRow("cleared") << "" << QStringList({"Red", "IMPORTED", "Sparkling 12", "White"});
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        ListCategory *list = openList();
        // Setting "zz" first means every row's text, including the empty one, is a change from a
        // narrowed list, so "cleared" checks that rows come back.
        list->searchField()->setText("zz");
        list->searchField()->setText(text);
        QCOMPARE(shown(list), names);
    }

    void detailsShowNullForMissingFieldsAndOpenTheEditScreen()
    {
        ListCategory *list = openList();
        // Narrowing to "IMP" leaves only record 112 in row 0, so the click lands on it.
        list->searchField()->setText("IMP");
        const QRect row = list->view()->visualRect(list->model()->index(0));
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, row.center());
        OverlayDialog *dialog = win->nav.topDialog();
        QVERIFY(dialog);
        auto *table = dialog->findChild<DetailsTable *>();
        QCOMPARE(table->valueAt(0), QStringLiteral("IMPORTED"));
        QCOMPARE(table->valueAt(1), QStringLiteral("112"));
        // Record 112 has only id, name and status, so the table's third value falls back to
        // "null".
        QCOMPARE(table->valueAt(2), QStringLiteral("null"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("editCategory"), Qt::LeftButton);
        // Depth 2 is the home page plus the edit screen pushed from the dialog.
        QTRY_COMPARE(win->nav.depth(), 2);
        auto *edit = qobject_cast<EditCategory *>(win->nav.current());
        QVERIFY(edit);
        QCOMPARE(edit->form()->nameField()->text(), QStringLiteral("IMPORTED"));

        QTest::keyClicks(edit->form()->nameField()->edit(), "X");
        QTest::mouseClick(edit->form()->submitButton(), Qt::LeftButton);
        // A download follows a successful update, so waiting for it ensures the update request,
        // requests[0], has been answered.
        QTRY_COMPARE(countPath(server->requests, "downloadAllData.php"), 1);
        const auto sent = decodeForm(server->requests[0].body);
        QCOMPARE(server->requests[0].path, QByteArray("/API/VESTRA/KORBE/API/inventory/updateCatName.php"));
        // The update body sends the four session fields, then the edited name with the typed "X"
        // appended, then the id.
        QCOMPARE(sent, (QList<QPair<QString, QString>>{{"userNum", "5"}, {"accNum", "77"}, {"token", "tok-secret-1"},
                                                        {"udid", "test-udid"}, {"catName", "IMPORTEDX"},
                                                        {"categoryNum_SID", "112"}}));
        QTRY_VERIFY(BottomBar::current(edit));
        QCOMPARE(BottomBar::current(edit)->text(), QStringLiteral("Category Updated Successfully"));
        // After a successful rename the edit screen stays on the stack with its bar showing.
        QCOMPARE(win->nav.depth(), 2);
    }

    void addFormValidatesThenPostsAndResets()
    {
        auto *home = new categoryHomePage(account());
        win->nav.replaceStack(home);
        QTRY_VERIFY(home->tabs());
        home->tabs()->select(1);
        auto *add = qobject_cast<AddNewCategory *>(home->tabs()->page());
        QVERIFY(add);
        QTest::mouseClick(add->submitButton(), Qt::LeftButton);
        // Submitting an empty name shows the field message and sends nothing. Even so, the form
        // still reports busy.
        QCOMPARE(add->nameField()->message(), QStringLiteral("Please Category name"));
        QVERIFY(add->busy());
        QCOMPARE(server->requests.size(), 0);

        // A {"status":false} answer is a refusal: busy clears, the typed name stays, and no
        // download follows.
        server->answer.body = R"({"status":false})";
        add->nameField()->edit()->insert(QStringLiteral("Rosé"));
        QTest::mouseClick(add->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!add->busy());
        QCOMPARE(add->nameField()->text(), QStringLiteral("Rosé"));
        QCOMPARE(countPath(server->requests, "downloadAllData.php"), 0);

        // With {"status":true}, a download follows, the field clears and the success bar shows.
        server->answer.body = R"({"status":true})";
        QTest::mouseClick(add->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(countPath(server->requests, "downloadAllData.php"), 1);
        QTRY_COMPARE(add->nameField()->text(), QString());
        QCOMPARE(BottomBar::current(add)->text(), QStringLiteral("Category Added Successfully"));
        // requests[1] is the accepted add (requests[0] was the refused one); its last field shows
        // the non-ASCII name survives form encoding.
        QCOMPARE(decodeForm(server->requests[1].body).last(), qMakePair(QStringLiteral("catName"), QStringLiteral("Rosé")));
    }

    void refreshRebuildsTheTabs()
    {
        auto *home = new categoryHomePage(account());
        win->nav.replaceStack(home);
        QTRY_VERIFY(home->tabs());
        home->tabs()->select(1);
        QTest::mouseClick(home->findChild<QPushButton *>("refreshButton"), Qt::LeftButton);
        QTRY_VERIFY(home->tabs() && !home->loader()->isLoading());
        // Refreshing from tab 1 rebuilds the tabs, which come back with tab 0 and its list page
        // selected.
        QCOMPARE(home->tabs()->bar()->currentIndex(), 0);
        QVERIFY(qobject_cast<ListCategory *>(home->tabs()->page()));
        // The rebuilt tabs keep their icons, and the icons draw.
        for (int i = 0; i < home->tabs()->bar()->count(); ++i) {
            const QImage icon = home->tabs()->bar()->tabIcon(i).pixmap(16, 16).toImage();
            // Counts pixels with alpha above 128 on the 16x16 image; more than 10 of the 256 must
            // be inked, and the failure message names the tab.
            int inked = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    inked += icon.pixelColor(x, y).alpha() > 128;
            QVERIFY2(inked > 10, qPrintable(home->tabs()->bar()->tabText(i)));
        }
    }

    void disableReportsAnUnreachableServer()
    {
        ListCategory *list = openList();
        // Opens the details dialog directly for record 0 ("Red", id 12), sized to the navigator.
        OverlayDialog *dialog = list->OpenPaxDialog(list->model()->record(0), win->nav.size());
        // An answer that is not JSON is reported with the "server not responding" toast.
        server->answer.body = "not json";
        QTest::mouseClick(dialog->findChild<QPushButton *>("disableCategory"), Qt::LeftButton);
        QTRY_COMPARE(server->requests.size(), 1);
        QTRY_VERIFY(win->nav.window()->findChild<Toast *>());
        QCOMPARE(win->nav.window()->findChild<Toast *>()->text(),
                 QStringLiteral("Sorry, Server is not responding, Please try again later."));
        const auto sent = decodeForm(server->requests[0].body);
        // value(3) returns a default pair if the body has fewer than four fields, so a short body
        // fails here instead of crashing.
        QCOMPARE(sent.value(3), qMakePair(QStringLiteral("action"), QStringLiteral("2")));
        QCOMPARE(sent.last(), qMakePair(QStringLiteral("categoryNum_SID"), QStringLiteral("12")));
        QVERIFY(win->nav.topDialog()); // the dialog stays open
    }
};

// QTEST_MAIN supplies main() with a Qt application; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(TestCategories)
#include "tst_Categories.moc"
