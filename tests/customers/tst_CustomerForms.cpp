// The customer add and update forms: validators and filters, the fields sent
// in their order, the dropdowns and their defaults, the date picker, and
// "Add Customer" from the invoice selectors.

#include "support/CustomerFixture.h"

#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/customers_screen/AddNewCustomer.h"
#include "screens/macOs/customers_screen/CustomerForm.h"
#include "screens/macOs/customers_screen/UpdateCustomerData.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/dashboard/_dashboardHomeState.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "widgets/CustomerSelectorDialog.h"
#include "widgets/DatePickerDialog.h"
#include "widgets/FormRules.h"
#include "widgets/LabelledDropdown.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using Fault = QMap<QString, QString>;

// All tests share one fixture; each opens its form over a new customers home, and the tax region
// ids are looked up once from the box.
class TestCustomerForms : public QObject
{
    Q_OBJECT

    CustomerFixture fx;
    // taxIDs of the "NONE" city, state and county regions, and of one real city, read from the box
    // at start.
    QString m_noneCity, m_noneState, m_noneCounty, m_someCity;

    // The form's inner CustomerForm is built later, so the helper waits up to qWaitFor's default 5
    // s for it and returns null if it never comes.
    AddNewCustomer *openAdd()
    {
        fx.nav.replaceStack(new customerHomePage(fx.ctx()));
        auto *form = new AddNewCustomer(fx.ctx());
        fx.nav.push(form);
        return QTest::qWaitFor([&] { return form->form() != nullptr; }) ? form : nullptr;
    }
    UpdateCustomerData *openUpdate(const QJsonObject &record)
    {
        fx.nav.replaceStack(new customerHomePage(fx.ctx()));
        // The update form gets the id apart and the whole record as JSON text, as the details
        // dialog hands it over.
        const QString json = QString::fromUtf8(QJsonDocument(record).toJson());
        auto *form = new UpdateCustomerData(fx.ctx(), record.value("custId_SID").toString(), json);
        fx.nav.push(form);
        return QTest::qWaitFor([&] { return form->form() != nullptr; }) ? form : nullptr;
    }
    // Clearing and then typing key by key runs the field's filters as real typing does, which
    // setText would bypass.
    static void type(CustomerForm *form, const QString &key, const QString &text)
    {
        QLineEdit *e = form->field(key)->edit();
        e->clear();
        QTest::keyClicks(e, text);
    }
    // An email of "x" is enough: one letter passes the form's email check.
    static void fillRequired(CustomerForm *form, const QString &name)
    {
        type(form, "name", name);
        type(form, "addr", "8 Cellar Lane");
        type(form, "city", "Portland");
        type(form, "st", "OR");
        type(form, "zip", "97201");
        type(form, "county", "Multnomah");
        type(form, "email", "x");
    }
    // setCurrentIndex alone does not emit activated, which QComboBox sends only for a user's
    // choice; emitting it by hand makes the form treat the entry as picked.
    static void pick(LabelledDropdown *dropdown, const QString &label)
    {
        QComboBox *combo = dropdown->combo();
        const int index = combo->findText(label);
        QVERIFY2(index >= 0, qPrintable(label));
        combo->setCurrentIndex(index);
        emit combo->activated(index); // what a choice in the open list does
    }
    // regionType "1" is a city, "2" a county and "3" a state, as initTestCase uses them; an empty
    // string means the box has no "NONE" of that type.
    QString noneOf(const QString &type)
    {
        for (const QJsonValue &r : fx.boxList("TaxRegions"))
            if (r.toObject().value("regionType") == QJsonValue(type) && r.toObject().value("regionName") == QJsonValue("NONE"))
                return r.toObject().value("taxID").toString();
        return {};
    }
    QStringList sentKeys(const QString &script, int session)
    {
        QStringList keys = fx.lastKeys(script);
        return keys.mid(session);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        m_noneCity = noneOf("1");
        m_noneCounty = noneOf("2");
        m_noneState = noneOf("3");
        // The loop keeps the last real city it meets; any one serves.
        for (const QJsonValue &r : fx.boxList("TaxRegions"))
            if (r.toObject().value("regionType") == QJsonValue("1") && r.toObject().value("regionName") != QJsonValue("NONE"))
                m_someCity = r.toObject().value("taxID").toString();
        // Without all four ids the tax tests below could not tell a "NONE" id from an empty one.
        QVERIFY(!m_noneCity.isEmpty() && !m_noneState.isEmpty() && !m_noneCounty.isEmpty() && !m_someCity.isEmpty());
    }
    void init() { QVERIFY(fx.server().reset()); }

    // digitsOnly refuses empty text and letters, accepts one decimal point and refuses two;
    // nameRequired refuses only empty text, so a single space passes.
    void validators_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("digits: empty") << "digits" << "" << "Please enter a digit";
        QTest::newRow("digits: letters") << "digits" << "97a01" << "Please enter a digits only";
        QTest::newRow("digits: a decimal number") << "digits" << "97201" << "";
        QTest::newRow("digits: point") << "digits" << "12.5" << "";
        QTest::newRow("digits: two points") << "digits" << "1.2.3" << "Please enter a digits only";
        QTest::newRow("name: empty") << "name" << "" << "Please enter name";
        QTest::newRow("name: one letter") << "name" << "a" << "";
        QTest::newRow("name: blank") << "name" << " " << "";
    }
    void validators()
    {
        QFETCH(QString, rule);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(rule == "digits" ? FormRules::digitsOnlyValidator(text) : FormRules::nameRequiredValidator(text), message);
    }

    // A submit with every field empty must set each required field's message, leave the optional
    // ones blank and send nothing.
    void addFormChecksEveryRequiredField()
    {
        AddNewCustomer *form = openAdd();
        QVERIFY(form);
        QPushButton *submit = form->submitButton();
        QVERIFY(submit->isVisible());
        QTest::mouseClick(submit, Qt::LeftButton);
        const QList<QPair<QString, QString>> expected = {
            {"name", "Please enter name"},        {"addr", "Please enter Address"},   {"addr2", ""},
            {"city", "Please enter City"},        {"st", "Please enter State"},       {"zip", "Please enter a digit"},
            {"county", "Please enter County"},    {"country", ""},                    {"phone", ""},
            {"phone2", ""},                       {"email", "Please enter valid email"}};
        for (const auto &e : expected)
            QCOMPARE(form->form()->field(e.first)->message(), e.second);
        // A refused form never becomes busy, so the button stays usable.
        QVERIFY(!form->busy());
        QTest::qWait(50);
        QCOMPARE(fx.server().requests("customers/addNewCust.php").size(), 0);
    }

    void digitFieldsDropOtherCharacters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        // Each digit field gets a typed and a pasted row, named by its key.
        for (const char *key : {"zip", "phone", "phone2"}) {
            QTest::addRow("%s typed", key) << key << false << "97a2-01" << "97201";
            // Only digits survive: "(503) 555-0101" becomes "5035550101".
            QTest::addRow("%s pasted", key) << key << true << "(503) 555-0101" << "5035550101";
        }
        // The name field has no filter, so accents, digits and brackets stay.
        QTest::newRow("name keeps everything") << "name" << true << "Café 12 (Ltd)" << "Café 12 (Ltd)";
    }
    void digitFieldsDropOtherCharacters()
    {
        QFETCH(QString, key);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        AddNewCustomer *form = openAdd();
        QLineEdit *e = form->form()->field(key)->edit();
        e->setFocus();
        // QLineEdit::paste goes through the same input filter as typing, so both paths are
        // checked.
        if (paste) {
            QApplication::clipboard()->setText(input);
            e->paste();
        } else {
            QTest::keyClicks(e, input);
        }
        QCOMPARE(e->text(), shown);
    }

    // Submitting a form with only the required fields shows which defaults are sent and in which
    // order.
    void addSendsEveryFieldInOrderWithTheDefaults()
    {
        AddNewCustomer *form = openAdd();
        CustomerForm *f = form->form();
        // Untouched, the tax dropdowns show "NONE" but send nothing.
        for (const char *key : {"taxCityID", "taxStateID", "taxCountyID"})
            QCOMPARE(f->dropdown(key)->shownLabel(), QStringLiteral("NONE"));
        QCOMPARE(f->dropdown("cust_hold")->shownLabel(), QStringLiteral("No"));
        QCOMPARE(f->dropdown("custType")->shownLabel(), QStringLiteral("Retailer"));
        QCOMPARE(f->dropdown("payment_process")->shownLabel(), QStringLiteral("NONE"));
        // The licence expiry starts as today in yyyy-MM-dd, the same format the request carries.
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(f->field("LicExpiry")->text(), today);
        fillRequired(f, "Form Order Wines");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The form closes back to the home, found by its object name, once the add and the
        // download end.
        QTRY_COMPARE_WITH_TIMEOUT(fx.nav.current()->objectName(), QStringLiteral("customerHomePage"), 20000);
        // Four session keys come first, then the form's own keys in their fixed order.
        QCOMPARE(fx.lastKeys("customers/addNewCust.php"),
                 QStringList({"userNum", "accNum", "token", "udid"}) + AddNewCustomer::requestKeys());
        QCOMPARE(AddNewCustomer::requestKeys(),
                 QStringList({"name", "addr", "addr2", "city", "st", "zip", "country", "phone", "phone2", "email",
                              "licNum", "LicExpiry", "contactNumber", "contactPerson", "cookId", "fein", "custType",
                              "county", "payment_process", "taxCityID", "taxStateID", "taxCountyID", "cust_hold"}));
        const auto v = [&](const char *k) { return fx.lastValue("customers/addNewCust.php", k); };
        // An untouched tax dropdown sends an empty value although it shows "NONE".
        QCOMPARE(v("taxCityID"), QString());
        QCOMPARE(v("taxStateID"), QString());
        QCOMPARE(v("taxCountyID"), QString());
        QCOMPARE(v("cust_hold"), QStringLiteral("No"));
        QCOMPARE(v("custType"), QStringLiteral("Retailer"));
        QCOMPARE(v("payment_process"), QStringLiteral("NONE"));
        QCOMPARE(v("LicExpiry"), today);
        QCOMPARE(v("email"), QStringLiteral("x")); // one letter passes
        // The download ran before the form closed: the box holds the customer.
        QCOMPARE(fx.server().requests("downloadAllData.php").size(), 1);
        bool inBox = false;
        for (const QJsonValue &c : fx.boxList("customers"))
            inBox |= c.toObject().value("name") == QJsonValue("Form Order Wines");
        QVERIFY(inBox);
    }

    void pickedEntriesAreSent()
    {
        AddNewCustomer *form = openAdd();
        CustomerForm *f = form->form();
        fillRequired(f, "Picked Entries");
        pick(f->dropdown("custType"), "Distributor");
        pick(f->dropdown("cust_hold"), "Yes");
        pick(f->dropdown("payment_process"), "CHEQUE");
        pick(f->dropdown("taxStateID"), "NONE"); // picked, so its id is sent
        // Index 1 is a real city; shownValue gives its taxID, the value expected in the request.
        f->dropdown("taxCityID")->combo()->setCurrentIndex(1);
        emit f->dropdown("taxCityID")->combo()->activated(1);
        const QString city = f->dropdown("taxCityID")->shownValue();
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.server().requests("customers/addNewCust.php").size(), 1);
        const auto v = [&](const char *k) { return fx.lastValue("customers/addNewCust.php", k); };
        QCOMPARE(v("custType"), QStringLiteral("Distributor"));
        QCOMPARE(v("cust_hold"), QStringLiteral("Yes"));
        QCOMPARE(v("payment_process"), QStringLiteral("CHEQUE"));
        QCOMPARE(v("taxStateID"), m_noneState);
        QCOMPARE(v("taxCityID"), city);
        // The county dropdown was not touched, so it still sends empty.
        QCOMPARE(v("taxCountyID"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(fx.nav.current() != form, 20000);
    }

    // cookId is shown only for exactly "IL": lower case, a blank on either side or a further
    // letter hides it.
    void cookIdOnlyForIllinois_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("shown");
        QTest::newRow("IL") << "IL" << true;
        QTest::newRow("il") << "il" << false;
        QTest::newRow("blank before") << " IL" << false;
        QTest::newRow("blank after") << "IL " << false;
        QTest::newRow("a further letter") << "ILL" << false;
        QTest::newRow("OR") << "OR" << false;
    }
    void cookIdOnlyForIllinois()
    {
        QFETCH(QString, state);
        QFETCH(bool, shown);
        AddNewCustomer *form = openAdd();
        CustomerForm *f = form->form();
        fillRequired(f, "Cook Test");
        type(f, "cookId", "CK-1");
        type(f, "st", state);
        QCOMPARE(f->field("cookId")->isVisible(), shown);
        QVERIFY(QTest::qWaitFor([] { return true; }));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.server().requests("customers/addNewCust.php").size(), 1);
        // A hidden field is not saved: cookId keeps its empty start.
        QCOMPARE(fx.lastValue("customers/addNewCust.php", "cookId"), shown ? QStringLiteral("CK-1") : QString());
        QTRY_VERIFY_WITH_TIMEOUT(fx.nav.current() != form, 20000);
    }

    void refusedAddKeepsTheFormAndOnePressPostsOnce()
    {
        AddNewCustomer *form = openAdd();
        fillRequired(form->form(), "Refused Wines");
        QVERIFY(fx.server().setFault("customers/addNewCust.php", {{"setKey", "status"}, {"value", "false"}, {"delayMs", "300"}}));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // Busy and the progress indicator are set at once on the click, before any reply.
        QVERIFY(form->busy());
        QVERIFY(form->findChild<QWidget *>("formProgress")->isVisible());
        QTest::mouseClick(form->submitButton(), Qt::LeftButton); // while the first is on its way
        QTRY_VERIFY_WITH_TIMEOUT(!form->busy(), 10000);
        QCOMPARE(fx.server().requests("customers/addNewCust.php").size(), 1);
        QCOMPARE(fx.nav.current(), form);
        QVERIFY(!form->findChild<QWidget *>("formProgress")->isVisible());
        // A refused add keeps what was typed.
        QCOMPARE(form->form()->field("name")->text(), QStringLiteral("Refused Wines"));
        QCOMPARE(fx.server().requests("downloadAllData.php").size(), 0);
    }

    // The indicator goes as soon as the request has ended; the download that
    // follows keeps the form from posting again, without it.
    void theIndicatorGoesWhenTheRequestEnds()
    {
        AddNewCustomer *form = openAdd();
        fillRequired(form->form(), "Indicator Wines");
        // Only the first download is held 1.5 s, so the form stays open while it runs.
        QVERIFY(fx.server().setFault("downloadAllData.php", {{"delayMs", "1500"}, {"once", "1"}}));
        QWidget *indicator = form->findChild<QWidget *>("formProgress");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QVERIFY(indicator->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(fx.server().requests("downloadAllData.php").size(), 1, 10000);
        // By the time the download is counted, the add request has ended and the indicator is
        // hidden.
        QVERIFY(!indicator->isVisible());
        QTest::mouseClick(form->submitButton(), Qt::LeftButton); // while the download runs
        QTRY_VERIFY_WITH_TIMEOUT(fx.nav.current() != form, 20000);
        QCOMPARE(fx.server().requests("customers/addNewCust.php").size(), 1);
    }

    void datePickerWritesThePickedDate()
    {
        AddNewCustomer *form = openAdd();
        QLineEdit *date = form->form()->field("LicExpiry")->edit();
        const QString today = date->text();
        QTest::mouseClick(date, Qt::LeftButton);
        auto *picker = qobject_cast<DatePickerDialog *>(fx.nav.topDialog());
        QVERIFY(picker);
        // The click opens the picker instead of focusing the field, so no keyboard edit starts.
        QVERIFY(!date->hasFocus());
        QCOMPARE(picker->calendar()->selectedDate(), QDate::currentDate());
        // The calendar allows dates from 2000-01-01 to 2100-01-01.
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
        picker->calendar()->setSelectedDate(QDate(2031, 7, 9));
        QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
        // Cancel drops the selection and leaves the field text as it was.
        QCOMPARE(date->text(), today);

        QTest::mouseClick(date, Qt::LeftButton);
        picker = qobject_cast<DatePickerDialog *>(fx.nav.topDialog());
        QCOMPARE(picker->calendar()->selectedDate(), QDate::currentDate()); // cancelling changed nothing
        picker->calendar()->setSelectedDate(QDate(2031, 7, 9));
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        QCOMPARE(date->text(), QStringLiteral("2031-07-09"));
        QTest::mouseClick(date, Qt::LeftButton);
        picker = qobject_cast<DatePickerDialog *>(fx.nav.topDialog());
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2031, 7, 9)); // opens on the last pick
        picker->reject();
    }

    void updateFormNeverPrefillsOrSendsNull()
    {
        const QJsonObject record{{"custId_SID", fx.boxList("customers").at(0).toObject().value("custId_SID")},
                                 {"name", "Sparse Record"},
                                 {"addr", QJsonValue::Null},
                                 {"zip", 97201},
                                 {"taxCityID", "0"},
                                 {"taxStateID", ""},
                                 {"payment_process", "0"},
                                 {"cust_hold", "0"}};
        UpdateCustomerData *form = openUpdate(record);
        QVERIFY(form);
        CustomerForm *f = form->form();
        QVERIFY(f->field("cookId")->isVisible()); // always shown here
        for (const QString &key : UpdateCustomerData::requestKeys())
            if (ValidatedField *field = f->field(key))
                QVERIFY2(field->text() != "null", qPrintable(key));
        // A numeric zip in the record still fills the field as text.
        QCOMPARE(f->field("zip")->text(), QStringLiteral("97201"));
        QCOMPARE(f->field("addr")->text(), QString());
        // A taxCityID of "0" shows "NONE", and so does an empty taxStateID.
        QCOMPARE(f->dropdown("taxCityID")->shownLabel(), QStringLiteral("NONE"));
        QCOMPARE(f->dropdown("taxCountyID")->shownLabel(), QStringLiteral("NONE")); // missing
        QCOMPARE(f->dropdown("cust_hold")->shownLabel(), QStringLiteral("No"));
        QCOMPARE(f->dropdown("payment_process")->shownLabel(), QStringLiteral("NONE"));
        QCOMPARE(f->dropdown("custType")->combo()->currentIndex(), -1); // missing: no selection
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.server().requests("customers/updateCustomer.php").size(), 1);
        // The update puts custId_SID before the four session keys, then the form's keys; its order
        // differs from the add form, county coming after country.
        QCOMPARE(fx.lastKeys("customers/updateCustomer.php"),
                 QStringList({"custId_SID", "userNum", "accNum", "token", "udid"}) + UpdateCustomerData::requestKeys());
        QCOMPARE(UpdateCustomerData::requestKeys(),
                 QStringList({"name", "addr", "addr2", "city", "st", "zip", "country", "county", "phone", "phone2",
                              "email", "licNum", "LicExpiry", "contactNumber", "contactPerson", "cookId", "fein",
                              "custType", "payment_process", "taxCityID", "taxStateID", "taxCountyID", "cust_hold"}));
        const auto sent = fx.server().requests("customers/updateCustomer.php");
        for (const auto &field : sent.last())
            QVERIFY2(field.second != "null", qPrintable(field.first));
        const auto v = [&](const char *k) { return fx.lastValue("customers/updateCustomer.php", k); };
        // Unlike the add form, the update sends the "NONE" regions' own taxIDs, not empty values.
        QCOMPARE(v("taxCityID"), m_noneCity);
        QCOMPARE(v("taxStateID"), m_noneState);
        QCOMPARE(v("taxCountyID"), m_noneCounty);
        QCOMPARE(v("payment_process"), QStringLiteral("NONE"));
        QCOMPARE(v("cust_hold"), QStringLiteral("No"));
        QCOMPARE(v("zip"), QStringLiteral("97201"));
        QTRY_VERIFY_WITH_TIMEOUT(fx.nav.current() != form, 20000);
        QCOMPARE(fx.serverCustomer("custId_SID", record.value("custId_SID").toString()).value("name"),
                 QJsonValue("Sparse Record"));
    }

    void updateFormKeepsWhatTheRecordHolds()
    {
        // The second box customer is a real record, changed here in three fields.
        QJsonObject record = fx.boxList("customers").at(1).toObject();
        record.insert("cust_hold", "Yes");
        record.insert("taxCityID", m_someCity);
        record.insert("custType", "Mead Hall"); // no entry of the dropdown: sent unchanged
        UpdateCustomerData *form = openUpdate(record);
        CustomerForm *f = form->form();
        QCOMPARE(f->dropdown("cust_hold")->shownLabel(), QStringLiteral("Yes"));
        QCOMPARE(f->dropdown("taxCityID")->shownValue(), m_someCity);
        type(f, "addr", QString());
        type(f, "city", QString()); // only the name is required here
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The second press comes while the first is sent and must not post again.
        QTest::mouseClick(form->submitButton(), Qt::LeftButton); // a second press sends nothing more
        QTRY_VERIFY_WITH_TIMEOUT(fx.nav.current() != form, 20000);
        QCOMPARE(fx.server().requests("customers/updateCustomer.php").size(), 1);
        const auto v = [&](const char *k) { return fx.lastValue("customers/updateCustomer.php", k); };
        QCOMPARE(v("cust_hold"), QStringLiteral("Yes"));
        QCOMPARE(v("taxCityID"), m_someCity);
        // "Mead Hall" is no entry of the dropdown, yet the record's value is sent unchanged.
        QCOMPARE(v("custType"), QStringLiteral("Mead Hall"));
        // Clearing addr sends an empty string, not null.
        QCOMPARE(v("addr"), QString());
    }

    void updateWithAnEmptyNameIsRefusedByTheForm()
    {
        UpdateCustomerData *form = openUpdate(fx.boxList("customers").at(2).toObject());
        type(form->form(), "name", QString());
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // On update only the name is required, and an empty one keeps the request from going out.
        QCOMPARE(form->form()->field("name")->message(), QStringLiteral("Please enter name"));
        QTest::qWait(50);
        QCOMPARE(fx.server().requests("customers/updateCustomer.php").size(), 0);
    }

    void withoutTaxRegionsTheDropdownsAreEmpty()
    {
        const QJsonArray regions = fx.boxList("TaxRegions");
        // With one city and no "NONE", the city dropdown has one entry, nothing selected, and the
        // state dropdown is empty.
        fx.putBox("TaxRegions", CustomerFixture::records(R"([{"taxID":"5","regionName":"Salem","regionType":"1"}])"));
        AddNewCustomer *add = openAdd();
        QCOMPARE(add->form()->dropdown("taxCityID")->combo()->count(), 1);
        QCOMPARE(add->form()->dropdown("taxCityID")->combo()->currentIndex(), -1); // no "NONE" to show
        QCOMPARE(add->form()->dropdown("taxStateID")->combo()->count(), 0);
        // A box value that is not a list reads as an empty array, so the update form gets no
        // entries at all.
        fx.putBox("TaxRegions", QJsonValue(QStringLiteral("not a list")));
        UpdateCustomerData *update = openUpdate(QJsonObject{{"custId_SID", "1"}, {"name", "No Regions"}, {"taxCityID", "0"}});
        QVERIFY(update);
        QCOMPARE(update->form()->dropdown("taxCityID")->combo()->count(), 0);
        // The regions are put back for later tests; the form already built still sends an empty
        // taxCityID.
        fx.putBox("TaxRegions", regions);
        QVERIFY(fx.server().setFault("customers/updateCustomer.php", {{"setKey", "status"}, {"value", "false"}}));
        QTest::mouseClick(update->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.server().requests("customers/updateCustomer.php").size(), 1);
        QCOMPARE(fx.lastValue("customers/updateCustomer.php", "taxCityID"), QString());
        // The refused update must end its sending state and keep the form on top.
        QTRY_VERIFY(!update->sending());
        QCOMPARE(fx.nav.current(), update); // refused: the form stays
    }

    void addCustomerFromTheDashboardSelector()
    {
        auto *home = new dashboardHome(fx.ctx());
        fx.nav.replaceStack(home);
        // The dashboard's load area must finish and have content before its selector can be shown.
        QTRY_VERIFY_WITH_TIMEOUT(!home->loadArea()->isLoading() && home->loadArea()->content(), 20000);
        QPointer<CustomerSelectorDialog> selector = home->showCustomerSelector();
        QPushButton *add = selector->addCustomerButton();
        QVERIFY(add->isVisible());
        // The Add Customer button sits in the right half of the selector's panel.
        QVERIFY(add->mapTo(selector->panel(), QPoint(0, 0)).x() > selector->panel()->width() / 2); // at the right
        QTest::mouseClick(add, Qt::LeftButton);
        auto *form = qobject_cast<AddNewCustomer *>(fx.nav.current());
        QVERIFY(form);
        QTRY_VERIFY(form->form());
        fillRequired(form->form(), "Selector Added Cellar");
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // After the add, the form closes back to the dashboard, with the selector still open
        // beneath it.
        QTRY_COMPARE_WITH_TIMEOUT(fx.nav.current(), home, 20000);
        // The selector waited beneath the form, unchanged; the page's next load lists the customer.
        QVERIFY(selector && selector->isVisible());
        selector->searchField()->setText("Selector Added");
        // The open selector keeps the list it was built with, so the new customer is not in it
        // yet.
        QCOMPARE(selector->list()->model()->rowCount(), 0);
        selector->reject();
        // A refresh reloads the page; a selector opened after it lists the new customer once.
        home->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!home->loadArea()->isLoading(), 20000);
        selector = home->showCustomerSelector();
        selector->searchField()->setText("Selector Added");
        QCOMPARE(selector->list()->model()->rowCount(), 1);
        selector->reject();
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, init before
// each.
QTEST_MAIN(TestCustomerForms)
#include "tst_CustomerForms.moc"
