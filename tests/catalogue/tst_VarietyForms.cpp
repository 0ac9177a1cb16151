/*
 * Checks the product add and edit forms: the exact order and values of posted fields,
 * required-field validation, ignoring a second press while sending, per-field character filters,
 * and the type and stock choices. init builds a fresh local server, services, fake back end and
 * window for each test, and cleanup deletes them in reverse order. sent decodes every logged
 * request body into ordered key-value pairs. fullRecord supplies a record with a distinct value
 * under each key, session the four fields every post starts with, and type focuses a field and
 * types into it key by key.
 */
#include "CatalogueTestKit.h"
#include "TestServices.h"
#include "TinyHttpServer.h"
#include "ValidatedField.h"
#include "screens/macOs/inventory_screens/AddNewVaratiy.h"
#include "screens/macOs/inventory_screens/EditVaratiy.h"
#include "screens/macOs/inventory_screens/VarietyForm.h"
#include "widgets/TypedTextFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace CatalogueTestKit;
using Fields = QList<QPair<QString, QString>>;

namespace {
// Returned by value, so each test gets its own copy to change without affecting others.
const QJsonObject fullRecord()
{
    // Every value distinct, so a field sent under the wrong key shows.
    return QJsonDocument::fromJson(R"({
        "varietyNum_SID":"901","itemNum_SID":"31","ItemNumberAssigned":"4401","name":"Brand",
        "variety":"Old Vines","vintage":"2019","ltype":"Cider","Bottlesize":"375","caseqty":"6",
        "alcohol":"13.5","onhand":"40","priceBottle":"11.1","priceCase":"12.2","priceHvBottle":"13.3",
        "priceHvCase":"14.4","priceTvBottle":"15.5","priceTvCase":"16.6","warehouseLocation":"Aisle 3",
        "WHBin2":"B2","WHBin3":"B3","barcodecase":"1717","barcodebottle":"1818","bottleCost":"19",
        "caseCost":"20.75","landedCaseCost":"21","manageStock":"0"})")
        .object();
}

Fields session()
{
    const auto c = account();
    // Session values come from account(); udid is the fixed value the test services report.
    return {{"userNum", c.userNum}, {"accNum", c.accNum}, {"token", c.token}, {"udid", "test-udid"}};
}

void type(VarietyForm *form, const QString &key, const QString &text)
{
    // Focuses the field first, as a user would, then sends the text one key at a time through the
    // field's filter.
    QLineEdit *e = form->field(key)->edit();
    e->setFocus();
    QTest::keyClicks(e, text);
}
} // namespace

class TestVarietyForms : public QObject
{
    Q_OBJECT

    TinyHttpServer *server = nullptr;
    TestServices *env = nullptr;
    Window *win = nullptr;
    FakeBackEnd *back = nullptr;

    // One entry per logged request, in arrival order, with pairs kept in body order so that order
    // mismatches show.
    QList<Fields> sent() const
    {
        QList<Fields> out;
        for (const auto &r : server->requests)
            out.append(decodeForm(r.body));
        return out;
    }

private slots:
    void init()
    {
        server = new TinyHttpServer;
        env = new TestServices(server->root());
        back = new FakeBackEnd;
        win = new Window;
    }
    void cleanup()
    {
        delete win;
        delete back;
        delete env;
        delete server;
    }

    void addFormSendsDefaultsInSendOrder()
    {
        auto *screen = new AddNewVaratiy(account(), QStringLiteral("31"));
        win->nav.push(new QWidget);
        win->nav.push(screen);
        VarietyForm *form = screen->form();
        type(form, "ItemNumberAssigned", "4401");
        type(form, "variety", "Old Vines");
        type(form, "vintage", "2019");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // Depth 1 means the add screen was popped after success, leaving only the placeholder.
        QTRY_COMPARE(win->nav.depth(), 1);

        // Fields left untouched go out with defaults: "Wine", "750", "12", manageStock "1", and
        // "0" for everything else.
        Fields expected = session();
        expected += Fields{{"itemNum_SID", "31"},     {"ItemNumberAssigned", "4401"}, {"variety", "Old Vines"},
                           {"vintage", "2019"},      {"ltype", "Wine"},              {"Bottlesize", "750"},
                           {"caseqty", "12"},        {"alcohol", "0"},               {"priceBottle", "0"},
                           {"priceCase", "0"},       {"priceTvCase", "0"},           {"priceTvBottle", "0"},
                           {"priceHvCase", "0"},     {"priceHvBottle", "0"},         {"warehouseLocation", "0"},
                           {"manageStock", "1"},     {"barcodecase", "0"},           {"barcodebottle", "0"},
                           {"WHBin2", "0"},          {"WHBin3", "0"},                {"bottleCost", "0"},
                           {"caseCost", "0"},        {"landedCaseCost", "0"}};
        QCOMPARE(countPath(server->requests, "inventory/addvarity.php"), 1);
        QCOMPARE(server->requests[0].path, QByteArray("/API/VESTRA/KORBE/API/inventory/addvarity.php"));
        QCOMPARE(sent()[0], expected);
        // Four session fields plus 23 form fields.
        QCOMPARE(expected.size(), 27);
        // A successful add triggers the variety sync, not a full download.
        QCOMPARE(countPath(server->requests, "customSync/syncvaraties.php"), 1);
        QCOMPARE(countPath(server->requests, "downloadAllData.php"), 0);
    }

    // "Add Product" with an add icon, "Update" with an update icon.
    void theSubmitButtonCarriesItsIcon()
    {
        auto *add = new AddNewVaratiy(account(), QStringLiteral("31"));
        auto *edit = new EditVaratiy(account(), QStringLiteral("31"), QStringLiteral("901"), fullRecord());
        win->nav.push(add);
        win->nav.push(edit);
        QTRY_VERIFY(add->form() && edit->form());
        QPushButton *adds = add->form()->submitButton(), *updates = edit->form()->submitButton();
        QCOMPARE(adds->text(), QStringLiteral("Add Product"));
        QCOMPARE(updates->text(), QStringLiteral("Update"));
        QVERIFY(!adds->icon().isNull() && !updates->icon().isNull());
        // Comparing the rendered 24-pixel images shows that the two buttons use different icons,
        // not just non-null ones.
        QVERIFY(adds->icon().pixmap(24).toImage() != updates->icon().pixmap(24).toImage());
    }

    void editFormMapsEveryFieldToItsKey()
    {
        win->nav.push(new QWidget);
        auto *screen = new EditVaratiy(account(), QStringLiteral("31"), QStringLiteral("901"), fullRecord());
        win->nav.push(screen);
        QTRY_VERIFY(screen->form());
        VarietyForm *form = screen->form();
        // manageStock "0" in the record leaves the box unchecked, and the record's "Cider" is
        // preselected.
        QVERIFY(!form->manageStockBox()->isChecked());
        QCOMPARE(form->typeChoice()->currentText(), QStringLiteral("Cider"));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(win->nav.depth(), 1);

        const QJsonObject r = fullRecord();
        Fields expected = session();
        // The edit post places varietyNum_SID right after itemNum_SID, ahead of the form fields.
        expected += Fields{{"itemNum_SID", "31"}, {"varietyNum_SID", "901"}};
        const QStringList order = {"ItemNumberAssigned", "variety",       "vintage",       "ltype",
                                   "Bottlesize",         "caseqty",       "alcohol",       "priceBottle",
                                   "priceCase",          "priceTvCase",   "priceTvBottle", "priceHvCase",
                                   "priceHvBottle",      "warehouseLocation", "manageStock", "barcodecase",
                                   "barcodebottle",      "WHBin2",        "WHBin3",        "bottleCost",
                                   "caseCost",           "landedCaseCost"};
        // Each value is looked up under its own key; since all values differ, a field sent under a
        // wrong key breaks the match.
        for (const QString &k : order)
            expected.append({k, r.value(k).toString()});
        QCOMPARE(server->requests[0].path, QByteArray("/API/VESTRA/KORBE/API/inventory/updatevarity.php"));
        const Fields got = sent()[0];
        // Four session fields, two ids and 22 form fields.
        QCOMPARE(got.size(), 28);
        // Compared pair by pair so that a failure names the first index that differs.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(got[i], expected[i]);
        QCOMPARE(countPath(server->requests, "customSync/syncvaraties.php"), 1);
    }

    void emptyRequiredFieldsStopThePressButNotTheForm()
    {
        auto *screen = new AddNewVaratiy(account(), QStringLiteral("31"));
        win->nav.push(screen);
        VarietyForm *form = screen->form();
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QCOMPARE(form->field("ItemNumberAssigned")->message(), QStringLiteral("Please enter Item Number"));
        QCOMPARE(form->field("variety")->message(), QStringLiteral("Please enter name"));
        QCOMPARE(form->field("vintage")->message(), QStringLiteral("Please enter vintage"));
        // A press stopped by validation leaves the form busy with its progress visible, yet sends
        // nothing.
        QVERIFY(form->busy());
        QVERIFY(form->findChild<QWidget *>("formProgress")->isVisible());
        QTest::qWait(50);
        QCOMPARE(server->requests.size(), 0);

        // The form is not locked: the corrected press goes out.
        server->answer.body = R"({"status":false})";
        type(form, "ItemNumberAssigned", "1");
        type(form, "variety", "A");
        type(form, "vintage", "NV");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!form->busy());
        QCOMPARE(server->requests.size(), 1);
        QVERIFY(!form->findChild<QWidget *>("formProgress")->isVisible());
        // This screen was pushed without a placeholder, so depth 1 here means it is still showing.
        QCOMPARE(win->nav.depth(), 1); // refused: the form stays with what was typed
        QCOMPARE(form->field("variety")->text(), QStringLiteral("A"));
        QCOMPARE(countPath(server->requests, "customSync/syncvaraties.php"), 0);
    }

    void secondPressWhileSendingSendsNothing()
    {
        // With the server never answering, the first press stays in flight for the rest of the
        // test.
        server->answer.hang = true;
        auto *screen = new AddNewVaratiy(account(), QStringLiteral("31"));
        win->nav.push(screen);
        VarietyForm *form = screen->form();
        type(form, "ItemNumberAssigned", "1");
        type(form, "variety", "A");
        type(form, "vintage", "NV");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(server->requests.size(), 1);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTest::qWait(100);
        // The second press within the 100 ms wait added no request, and the form is still busy.
        QCOMPARE(server->requests.size(), 1);
        QVERIFY(form->busy());
    }

    void missingKeysOpenEmptyAndDecimalCostsSurviveEdits()
    {
        QJsonObject r = fullRecord();
        r.remove("alcohol");
        // A missing key and a JSON null must both open as empty fields and post as empty strings.
        r.insert("WHBin2", QJsonValue::Null);
        auto *screen = new EditVaratiy(account(), "31", "901", r);
        win->nav.push(new QWidget);
        win->nav.push(screen);
        QTRY_VERIFY(screen->form());
        VarietyForm *form = screen->form();
        QCOMPARE(form->field("alcohol")->text(), QString());
        QCOMPARE(form->field("WHBin2")->text(), QString());

        QLineEdit *cost = form->field("caseCost")->edit();
        cost->setFocus();
        // Moves the cursor to the end; "5." then gives "20.755" because the second point is
        // dropped.
        cost->end(false);
        QTest::keyClicks(cost, "5.");
        QCOMPARE(cost->text(), QStringLiteral("20.755"));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(server->requests.size() >= 1);
        const Fields got = sent()[0];
        auto value = [&](const QString &k) {
            for (const auto &p : got)
                if (p.first == k)
                    return p.second;
            // The "<absent>" marker tells a missing key apart from one sent with an empty value.
            return QStringLiteral("<absent>");
        };
        QCOMPARE(value("alcohol"), QString());
        QCOMPARE(value("WHBin2"), QString());
        QCOMPARE(value("caseCost"), QStringLiteral("20.755"));
        // landedCaseCost, left alone, keeps its record value "21".
        QCOMPARE(value("landedCaseCost"), QStringLiteral("21"));
    }

    void typedFilters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("item number digits") << "ItemNumberAssigned" << "a1b2" << "12";
        QTest::newRow("vintage letters digits") << "vintage" << "20 19-x" << "2019x";
        QTest::newRow("alcohol second point") << "alcohol" << "12.5.3" << "12.53";
        QTest::newRow("alcohol letter") << "alcohol" << "1a4" << "14";
        QTest::newRow("price points") << "priceBottle" << "9.99$" << "9.99";
        QTest::newRow("cost no point") << "bottleCost" << "9.5" << "95";
        QTest::newRow("bin letters") << "WHBin3" << "A-7 b" << "A7b";
        QTest::newRow("name free") << "variety" << "Rose 2-x" << "Rose 2-x";
        QTest::newRow("location free") << "warehouseLocation" << "A 3/4" << "A 3/4";
    }
    void typedFilters()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto *screen = new AddNewVaratiy(account(), "31");
        win->nav.push(screen);
        QLineEdit *e = screen->form()->field(key)->edit();
        // Clears whatever the field opens with, so the result reflects only the typed keys.
        e->clear();
        e->setFocus();
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), shown);
    }

    void pastedTextIsFilteredToo()
    {
        QCOMPARE(TypedTextFilter::apply(TypedTextFilter::Kind::Digits, "7", "7a1b2"), QStringLiteral("712"));
        // Digits drops the letter, yet the point already present in "12.5" remains, giving
        // "12.59".
        QCOMPARE(TypedTextFilter::apply(TypedTextFilter::Kind::Digits, "12.5", "12.5x9"), QStringLiteral("12.59"));
    }

    void typeAndStockChoicesAreSent()
    {
        auto *screen = new AddNewVaratiy(account(), "31");
        win->nav.push(new QWidget);
        win->nav.push(screen);
        VarietyForm *form = screen->form();
        // Seven type choices; index 5 is "Spirit", per the check below.
        QCOMPARE(form->typeChoice()->count(), 7);
        type(form, "ItemNumberAssigned", "1");
        type(form, "variety", "A");
        type(form, "vintage", "NV");
        form->field("priceCase")->edit()->clear(); // a field without a validator may be empty
        form->typeChoice()->setCurrentIndex(5);
        // setCurrentIndex does not emit textActivated, which Qt sends only on user interaction, so
        // it is emitted here to stand in for a user pick.
        emit form->typeChoice()->textActivated(form->typeChoice()->currentText());
        // The add form opens with manageStock checked ("1" by default), so one click sends "0".
        form->manageStockBox()->click();
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(server->requests.size() >= 1);
        const Fields got = sent()[0];
        QVERIFY(got.contains(QPair<QString, QString>("ltype", "Spirit")));
        QVERIFY(got.contains(QPair<QString, QString>("manageStock", "0")));
        // An empty field without a validator still posts, with an empty value.
        QVERIFY(got.contains(QPair<QString, QString>("priceCase", "")));
    }

    void unknownTypeIsKeptUnlessPicked()
    {
        QJsonObject r = fullRecord();
        r.insert("ltype", "Mead");
        auto *screen = new EditVaratiy(account(), "31", "901", r);
        win->nav.push(screen);
        QTRY_VERIFY(screen->form());
        // A type not in the list is shown as the current text and posted unchanged unless another
        // type is picked.
        QCOMPARE(screen->form()->typeChoice()->currentText(), QStringLiteral("Mead"));
        QCOMPARE(screen->form()->values().value("ltype"), QStringLiteral("Mead"));
    }
};

// QTEST_MAIN supplies main(); the moc include serves the Q_OBJECT class defined in this file.
QTEST_MAIN(TestVarietyForms)
#include "tst_VarietyForms.moc"
