#include "BottomBar.h"
#include "ProgressIndicator.h"
#include "ScreenLoader.h"
#include "StandinSession.h"
#include "ValidatedField.h"
#include "screens/macOs/category_screens/CategoryNameForm.h"
#include "screens/macOs/category_screens/EditCategory.h"
#include "screens/macOs/inventory_screens/EditVaratiy.h"
#include "screens/macOs/inventory_screens/VarietyForm.h"
#include "screens/macOs/inventory_screens/editItemDetail.h"

#include <QLineEdit>
#include <QPushButton>

using namespace CatalogueTestKit;

// The catalogue's edit forms: an edit is an edit because of the screen it is
// on, and an edit without an id posts nothing.
class TestEditForms : public QObject
{
    Q_OBJECT

    StandinSession s;
    // Held by unique_ptr so that cleanup's reset() deletes the window between tests.
    std::unique_ptr<Window> win;
    using Open = std::function<QPushButton *(StandinSession &, Navigator &)>;

    // Function-local static, built once on first call; it holds both the add and the update paths
    // so that a write misrouted to the wrong one is still counted.
    static const QStringList &writes()
    {
        static const QStringList all = {"inventory/updateCatName.php", "inventory/addnewCat.php",
                                        "inventory/updatevarity.php",  "inventory/addvarity.php",
                                        "inventory/updateItem.php",    "inventory/addItem.php"};
        return all;
    }
    int writesSent()
    {
        int n = 0;
        for (const QString &w : writes())
            n += int(s.server.requests(w).size());
        return n;
    }

private slots:
    void initTestCase() { QVERIFY(s.start()); }
    void init()
    {
        win = std::make_unique<Window>();
        s.server.reset();
    }
    void cleanup() { win.reset(); }

    // An empty id and the literal "null" both count as missing for a category. The product row
    // removes varietyNum_SID and also passes "" as the id, and the brand row removes ItemNum_SID.
    // Lambdas that wait return nullptr on timeout, which QVERIFY(submit) catches.
    void anEditWithoutAnIdSaysSoAndPostsNothing_data()
    {
        QTest::addColumn<Open>("open");
        QTest::addColumn<QString>("message");
        QTest::newRow("category, empty id") << Open([](StandinSession &ss, Navigator &nav) {
            auto *screen = new EditCategory(ss.ctx, "Reds", "");
            nav.push(screen);
            return screen->form()->submitButton();
        }) << "This category has no id, so it cannot be renamed.";
        QTest::newRow("category, missing id") << Open([](StandinSession &ss, Navigator &nav) {
            auto *screen = new EditCategory(ss.ctx, "Reds", "null");
            nav.push(screen);
            return screen->form()->submitButton();
        }) << "This category has no id, so it cannot be renamed.";
        QTest::newRow("product") << Open([](StandinSession &ss, Navigator &nav) -> QPushButton * {
            QJsonObject product = ss.box("varieties").first().toObject();
            product.remove("varietyNum_SID");
            auto *screen = new EditVaratiy(ss.ctx, product.value("itemNum_SID").toString(), "", product);
            nav.push(screen);
            // The product form is built after the screen, so this waits for it before reading the
            // button.
            if (!QTest::qWaitFor([&] { return screen->form() != nullptr; }))
                return nullptr;
            return screen->form()->submitButton();
        }) << "This product has no id, so it cannot be changed.";
        QTest::newRow("brand") << Open([](StandinSession &ss, Navigator &nav) -> QPushButton * {
            QJsonObject brand = ss.box("items").first().toObject();
            brand.remove("ItemNum_SID");
            auto *screen = new editItemDetail(brand, ss.ctx);
            nav.push(screen);
            if (!QTest::qWaitFor([&] { return screen->submitButton() != nullptr; }))
                return nullptr;
            return screen->submitButton();
        }) << "This brand has no id, so it cannot be changed.";
    }
    void anEditWithoutAnIdSaysSoAndPostsNothing()
    {
        QFETCH(Open, open);
        QFETCH(QString, message);
        // A placeholder is pushed first, so the edit screen is second; depth 2 later shows it was
        // not popped.
        win->nav.push(new QWidget);
        QPushButton *submit = open(s, win->nav);
        QVERIFY(submit);
        QTest::mouseClick(submit, Qt::LeftButton);
        QTRY_VERIFY(BottomBar::current(submit));
        QCOMPARE(BottomBar::current(submit)->text(), message);
        // Waits 200 ms so that a late write would be logged before the count is taken.
        QTest::qWait(200);
        QCOMPARE(writesSent(), 0);
        QCOMPARE(win->nav.depth(), 2); // the form stays
        auto *indicator = win->nav.current()->findChild<ProgressIndicator *>("formProgress");
        QVERIFY(indicator && !indicator->isVisible());
    }

    // A vendor's name on the brand form's vendor button keeps its "&".
    void vendorNameOnAButtonShowsAsItIs()
    {
        QJsonObject brand = s.box("items").first().toObject();
        const QString name = QStringLiteral("Smørrebrød & Co");
        brand["producer"] = name;
        auto *form = new editItemDetail(brand, s.ctx);
        win->nav.push(new QWidget);
        win->nav.push(form);
        QTRY_VERIFY(form->vendorLabel());
        QPushButton *label = form->vendorLabel();
        // An "&" before "C" would normally make "&C" a mnemonic; an empty shortcut shows that none
        // was taken.
        QVERIFY(label->shortcut().isEmpty()); // no "&C" shortcut taken from the name
        // Measuring the label text with mnemonics shown gives the width of the plain name only if
        // the "&" draws as a character.
        QCOMPARE(label->fontMetrics().size(Qt::TextShowMnemonic, label->text()).width(),
                 label->fontMetrics().size(0, name).width()); // it draws the whole name
        // A vendor picked later goes through the same labelling and must keep its "&" as well.
        form->_selectVendorandUpdate(QStringLiteral("Kai & Söhne"));
        QCOMPARE(label->fontMetrics().size(Qt::TextShowMnemonic, label->text()).width(),
                 label->fontMetrics().size(0, QStringLiteral("Kai & Söhne")).width());
    }

    // The rename's indicator goes when its answer comes, while the download that follows still runs.
    void renameIndicatorEndsWithTheAnswer()
    {
        const QJsonObject cat = s.box("catList").first().toObject();
        auto *screen = new EditCategory(s.ctx, cat.value("categoryName").toString(), cat.value("categoryNum_SID").toString());
        win->nav.push(new QWidget);
        win->nav.push(screen);
        // The 1500 ms delay on the download separates the end of the rename from the end of the
        // download that follows.
        QVERIFY(s.server.setFault("downloadAllData.php", {{"delayMs", "1500"}}));
        auto *indicator = screen->findChild<ProgressIndicator *>("formProgress");
        QTest::keyClicks(screen->form()->nameField()->edit(), " Prime");
        QTest::mouseClick(screen->form()->submitButton(), Qt::LeftButton);
        QVERIFY(indicator->isVisible());
        QTRY_COMPARE(s.server.requests("downloadAllData.php").size(), 1);
        // Once the download request is logged, the rename's answer has come: the indicator is
        // hidden and the form is idle, but the bar is still absent.
        QVERIFY(!indicator->isVisible());
        QVERIFY(!screen->form()->busy());
        QVERIFY(!BottomBar::current(screen)); // the bar waits for the download
        // The 5000 ms timeout covers the 1500 ms download delay before the bar appears.
        QTRY_VERIFY_WITH_TIMEOUT(BottomBar::current(screen), 5000);
        QCOMPARE(BottomBar::current(screen)->text(), QStringLiteral("Category Updated Successfully"));
        QCOMPARE(s.server.requests("inventory/updateCatName.php").size(), 1);
        // An edit posts only to the update path, never to the add path.
        QCOMPARE(s.server.requests("inventory/addnewCat.php").size(), 0);
        s.server.reset();
        QVERIFY(s.download()); // the box as the server holds it, for the next rows
    }
};

// QTEST_MAIN supplies main(); the moc include serves the Q_OBJECT class defined in this file.
QTEST_MAIN(TestEditForms)
#include "tst_EditForms.moc"
