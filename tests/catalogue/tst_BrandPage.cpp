#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "StandinSession.h"
#include "ValidatedField.h"
#include "screens/macOs/inventory_screens/AddNewVaratiy.h"
#include "screens/macOs/inventory_screens/VarietyForm.h"
#include "screens/macOs/inventory_screens/ViewVarartiesOfItem.h"
#include "widgets/DetailsTable.h"
#include "widgets/RebuildingTabs.h"
#include "screens/macOs/inventory_screens/viewItemCat.h"
#include "screens/macOs/inventory_screens/viewItemVaraties.h"
#include "screens/macOs/inventory_screens/EditVaratiy.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

using namespace CatalogueTestKit;

class TestBrandPage : public QObject
{
    Q_OBJECT

    StandinSession s;
    // Built in init and destroyed in cleanup, so each test has its own main screen stack.
    std::unique_ptr<Window> win;
    // The first record of the downloaded items list; its ItemNum_SID names the brand on every page
    // and in every request.
    QJsonObject brand;
    // The first two categories whose status is "1" in the downloaded catList, in their listed
    // order.
    QString cat1, cat2;

    // Pushes the brand's links page and waits, for qWaitFor's default time, until its loader
    // stops; the wait's result is not checked.
    viewItemCat *openLinks()
    {
        auto *page = new viewItemCat(brand.value("ItemNum_SID").toString(), s.ctx);
        win->nav.push(page);
        (void)QTest::qWaitFor([&] { return !page->loader()->isLoading(); });
        return page;
    }
    int linkCount(const QString &cat)
    {
        // Asks the server directly, bypassing the page, with accNum given as "1001" rather than
        // taken from the session context.
        StandinProcess::Fields f = {{"userNum", s.ctx.userNum}, {"accNum", "1001"}, {"token", s.ctx.token},
                                    {"action", "1"}, {"udid", "test-udid"}, {"itemNum", brand.value("ItemNum_SID").toString()}};
        int n = 0;
        for (const auto &l : s.server.post("inventory/getCatData.php", f).value("itemsCatData").toArray())
            n += l.toObject().value("categoryNum_SID").toString() == cat;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(s.start());
        brand = s.box("items")[0].toObject();
        QStringList active;
        for (const auto &c : s.box("catList"))
            if (c.toObject().value("status").toString() == "1")
                active << c.toObject().value("categoryNum_SID").toString();
        QVERIFY(active.size() >= 2);
        cat1 = active[0];
        cat2 = active[1];
    }
    void init() { win = std::make_unique<Window>(); }
    void cleanup()
    {
        win.reset();
        s.server.reset();
    }

    void tickingAsksTheServerAndShowsItsAnswer()
    {
        // Read from the server before the page opens, so the checkbox's first state can be
        // compared with the stored link.
        const bool wasLinked = linkCount(cat1) > 0;
        viewItemCat *page = openLinks();
        QCheckBox *box = page->box(cat1);
        QVERIFY(box);
        QCOMPARE(box->isChecked(), wasLinked);

        // Only the next assign call answers with status false.
        s.server.setFault("inventory/assigncatitem.php", {{"setKey", "status"}, {"value", "false"}, {"once", "1"}});
        box->click();
        QCOMPARE(box->isChecked(), wasLinked); // the click alone changes nothing
        QTRY_COMPARE(s.server.requests("inventory/assigncatitem.php").size(), 1);
        // Gives the failed reply time to arrive; the box is then fetched again rather than reused.
        QTest::qWait(100);
        QCOMPARE(page->box(cat1)->isChecked(), wasLinked);

        // No fault is left, so this click is expected to flip the box once the reload ends.
        page->box(cat1)->click();
        QTRY_VERIFY(page->box(cat1) && !page->loader()->isLoading() && page->box(cat1)->isChecked() != wasLinked);
        // Fields are checked by position: action "2" at index 3, the brand at 5, the category at
        // 6, and at 7 "7" when the category was linked before, "0" when not.
        const auto sent = s.server.requests("inventory/assigncatitem.php").last();
        QCOMPARE(sent.value(3), qMakePair(QStringLiteral("action"), QStringLiteral("2")));
        QCOMPARE(sent.value(5).second, brand.value("ItemNum_SID").toString());
        QCOMPARE(sent.value(6).second, cat1);
        QCOMPARE(sent.value(7).second, wasLinked ? QStringLiteral("7") : QStringLiteral("0"));
    }

    // Two changes in a row, each followed by a reload, where the first reload is held back.
    void anOlderReloadArrivingLastNeverWins()
    {
        viewItemCat *page = openLinks();
        const bool start = page->checkCat(cat2);
        const auto base = s.server.requests("inventory/getCatData.php").size();
        // The reload after the first change answers late; the one after the
        // second change answers first.
        s.server.setFault("inventory/getCatData.php", {{"delayMs", "700"}, {"once", "1"}});
        // The first change; its reload is the one the delay holds for 700 ms.
        page->assignCat(cat2, start ? "7" : "0");
        QTRY_COMPARE(s.server.requests("inventory/getCatData.php").size(), base + 1);
        // The second change reverses the first, so the server ends where it started.
        page->assignCat(cat2, start ? "0" : "7");
        QTRY_COMPARE(s.server.requests("inventory/getCatData.php").size(), base + 2);
        QTest::qWait(1000); // the slow reload arrives last
        QTRY_VERIFY(!page->loader()->isLoading());
        // The page's flag, its checkbox and the server's links must all equal the start, which
        // holds only if the late first reload was not applied.
        QCOMPARE(page->checkCat(cat2), start);
        QCOMPARE(page->box(cat2)->isChecked(), start);
        QCOMPARE(linkCount(cat2) > 0, start);
    }

    void oneBadProductDoesNotHideTheRest()
    {
        const QString id = brand.value("ItemNum_SID").toString();
        // Four records written straight into the main box: three for the brand (one with caseqty
        // 0, one without a vintage) and one for another item.
        BoxAccess::put(CatalogueData::mainBox, "varieties", records(QStringLiteral(R"([
            {"itemNum_SID":"%1","ItemNumberAssigned":"1","variety":"First","vintage":"2019","ltype":"Wine","Bottlesize":"750","onhand":"30","caseqty":"12"},
            {"itemNum_SID":"other","variety":"Elsewhere","caseqty":"12","onhand":"1"},
            {"itemNum_SID":"%1","ItemNumberAssigned":"2","variety":"Broken","vintage":"NV","ltype":"Wine","Bottlesize":"750","onhand":"5","caseqty":"0"},
            {"itemNum_SID":"%1","ItemNumberAssigned":"3","variety":"NoVintage","ltype":"Beer","Bottlesize":"330","onhand":"7.9","caseqty":"6"}
        ])").arg(id).toUtf8()));
        auto *table = new ViewVarartiesOfItem(id, s.ctx);
        win->nav.push(table);
        QTRY_VERIFY(table->table());
        QTableWidget *t = table->table();
        // The record of item "other" is left out, leaving three rows.
        QCOMPARE(t->rowCount(), 3);
        // Column 5 for 30 on hand at 12 a case reads 2/6 (two cases, six bottles); with caseqty 0
        // it reads a dash; 7.9 at 6 a case reads 1/1.
        QCOMPARE(t->item(0, 5)->text(), QStringLiteral("2/6"));
        QCOMPARE(t->item(1, 1)->text(), QStringLiteral("Broken"));
        QCOMPARE(t->item(1, 5)->text(), QStringLiteral("—"));
        // The missing vintage key gives an empty cell.
        QCOMPARE(t->item(2, 2)->text(), QString());
        QCOMPARE(t->item(2, 5)->text(), QStringLiteral("1/1"));

        // Details of a record holding only name and variety; row 6 of its table must read the text
        // "null".
        OverlayDialog *d = table->OpenVaraityDetail(QJsonDocument::fromJson(R"({"name":"B","variety":"V"})").object(), win->nav.size());
        QCOMPARE(d->findChild<DetailsTable *>()->valueAt(6), QStringLiteral("null"));
    }

    void addedProductShowsWhenTheBrandPageReloads()
    {
        // Downloads again so the box holds the server's current records before the brand page
        // builds its tabs.
        QVERIFY(s.download());
        auto *page = new viewItemVaraties(s.ctx, brand);
        win->nav.push(page);
        QTRY_VERIFY(page->tabs() && qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page()));
        for (int i = 0; i < page->tabs()->bar()->count(); ++i)
            QVERIFY2(!page->tabs()->bar()->tabIcon(i).isNull(), qPrintable(page->tabs()->bar()->tabText(i)));
        QTRY_VERIFY(qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())->table());
        const int before = qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())->table()->rowCount();

        QTest::mouseClick(page->findChild<QPushButton *>("addProductButton"), Qt::LeftButton);
        auto *add = qobject_cast<AddNewVaratiy *>(win->nav.current());
        QVERIFY(add);
        add->form()->field("ItemNumberAssigned")->setText("98765");
        add->form()->field("variety")->setText("Harbour Reserve");
        add->form()->field("vintage")->setText("2021");
        add->form()->field("priceBottle")->setText("18.50");
        add->form()->field("barcodecase")->setText("40012345");
        add->form()->field("barcodebottle")->setText("40012346");
        // Submitting must return to the brand page after exactly one post to syncvaraties.php.
        QTest::mouseClick(add->form()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(win->nav.current(), page);
        QCOMPARE(s.server.requests("customSync/syncvaraties.php").size(), 1);
        QTRY_VERIFY(page->tabs() && qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())
                    && qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())->table());
        QTableWidget *t = qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())->table();
        // The rebuilt table has one more row, with the new product as its last.
        QCOMPARE(t->rowCount(), before + 1);
        QCOMPARE(t->item(before, 1)->text(), QStringLiteral("Harbour Reserve"));
    }

    // A product's "edit" button opens its form; a saved change posts the
    // product's own id and shows in the table once it is built anew.
    void editingAProductFromItsRow()
    {
        QVERIFY(s.download());
        auto *page = new viewItemVaraties(s.ctx, brand);
        win->nav.push(page);
        QTRY_VERIFY(page->tabs() && qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())
                    && qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())->table());
        QTableWidget *t = qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())->table();
        QVERIFY(t->rowCount() > 0);
        const QString name = t->item(0, 1)->text();
        // Column 7 of row 0 holds the row's buttons; the one named "edit" opens EditVaratiy.
        auto *edit = t->cellWidget(0, 7)->findChild<QPushButton *>(QStringLiteral("edit"));
        QVERIFY(edit && edit->isVisible());
        QTest::mouseClick(edit, Qt::LeftButton);
        auto *form = qobject_cast<EditVaratiy *>(win->nav.current());
        QVERIFY(form);
        // The form loads the product before its fields are read, so the name is compared only
        // after loading ends.
        QTRY_VERIFY(!form->loader()->isLoading());
        QCOMPARE(form->form()->field("variety")->text(), name);
        form->form()->field("variety")->setText(name + QStringLiteral(" Reserve"));
        QTest::mouseClick(form->form()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(win->nav.current(), page);
        const auto posted = s.server.requests("inventory/updatevarity.php");
        QCOMPARE(posted.size(), 1);
        QString id;
        // The posted varietyNum_SID must be a real value, neither empty nor the text "null".
        for (const auto &field : posted[0])
            if (field.first == QLatin1String("varietyNum_SID"))
                id = field.second;
        QVERIFY(!id.isEmpty() && id != QLatin1String("null"));
        // Selecting tab 1 and then tab 0 builds the products tab anew, whose table must then show
        // the changed name.
        page->tabs()->select(1);
        page->tabs()->select(0);
        QTRY_VERIFY(qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())
                    && qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())->table());
        t = qobject_cast<ViewVarartiesOfItem *>(page->tabs()->page())->table();
        QTRY_COMPARE(t->item(0, 1)->text(), name + QStringLiteral(" Reserve"));
    }
};

QTEST_MAIN(TestBrandPage)
#include "tst_BrandPage.moc"
