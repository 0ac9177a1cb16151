// The attendance add and edit forms: what their fields let through, their
// checks, and what a submission does with each kind of answer.
#include "AttendanceFixture.h"

#include "BottomBar.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/attendance_screens/AttendanceChecks.h"
#include "screens/macOs/attendance_screens/devices/AddNewDevice.h"
#include "screens/macOs/attendance_screens/devices/AddNewLocation.h"
#include "screens/macOs/attendance_screens/devices/DeviceForm.h"
#include "screens/macOs/attendance_screens/devices/UpdateAttendanceDevice.h"
#include "screens/macOs/attendance_screens/devices/updateLocationDetails.h"
#include "screens/macOs/attendance_screens/shifts/AddNewShift.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QtTest>

using Fields = StandinProcess::Fields;
using Fault = QMap<QString, QString>;

namespace {
QString barText(const QWidget *w)
{
    // Returns an empty string both when there is no bar and when the bar's text is empty. Callers
    // that must tell these apart check BottomBar::current themselves.
    BottomBar *bar = BottomBar::current(w);
    return bar ? bar->text() : QString();
}

void typeInto(ValidatedField *field, const QString &text)
{
    field->edit()->clear();
    field->edit()->setFocus();
    // keyClicks sends one key event per character, so the field handles each character as it is
    // typed.
    QTest::keyClicks(field->edit(), text);
}

void pasteInto(ValidatedField *field, const QString &text)
{
    field->edit()->clear();
    // This replaces the application clipboard's text. paste() then inserts the whole string in one
    // edit.
    QGuiApplication::clipboard()->setText(text);
    field->edit()->paste();
}

void choose(QComboBox *box, const QString &label)
{
    // findText matches the whole label. A failed QVERIFY2 returns only from this helper, with the
    // test marked failed.
    const int i = box->findText(label);
    QVERIFY2(i >= 0, qPrintable(label));
    box->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so it is emitted by hand as if the user had chosen.
    emit box->activated(i);
}
} // namespace

class TestAttendanceForms : public QObject
{
    Q_OBJECT

    AttendanceFixture f;

    template <class T> T *push(T *page)
    {
        f.nav->push(page);
        // The result of settled() is ignored, so a page that never settles is still returned.
        AttendanceFixture::settled(page);
        return page;
    }
    // A fresh add-device page whose selectors have filled.
    DeviceForm *addDevice()
    {
        auto *page = push(new AddNewDevice(f.demo.ctx));
        DeviceForm *form = page->form();
        (void)QTest::qWaitFor([form] { return form->locationSelector()->count() > 0; });
        return form;
    }
    QJsonObject device(const QString &number)
    {
        Fields fields = {{"userNum", f.demo.ctx.userNum}, {"accNum", "1001"}, {"token", f.demo.ctx.token},
                         {"action", "1"}, {"udid", "test-udid"}, {"status", "0"}};
        // Reads the device list straight from the server and returns the first record whose
        // deviceNum matches, or an empty object when none does.
        for (const QJsonValue &v : f.demo.server.post("roster/listAllDevices.php", fields).value("accData").toArray())
            if (v.toObject().value("deviceNum").toString() == number)
                return v.toObject();
        return {};
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init()
    {
        QVERIFY(f.demo.server.reset());
        f.nav->replaceStack(new QWidget);
        for (BottomBar *bar : f.window.findChildren<BottomBar *>())
            bar->hide();
    }

    void fieldsDropWhatTheyDoNotTake()
    {
        // The pages are pushed one over another. Each earlier page stays alive under the next, so
        // the fields of all three stay usable.
        auto *shift = push(new AddNewShift(f.demo.ctx));
        DeviceForm *device = push(new AddNewDevice(f.demo.ctx))->form();
        LocationFields *location = push(new AddNewLocation(f.demo.ctx))->fields();
        struct Case { const char *name; ValidatedField *field; bool paste; QString input; QString shown; };
        // Digits are dropped from names, and letters from the device number, as is a digit from
        // another script. "é" and "9" are both dropped from the place name, leaving two spaces.
        // Latitude and e-mail accept any character.
        const QList<Case> cases = {
            {"shift name, pasted", shift->nameField(), true, "Night 2nd Shift", "Night nd Shift"},
            {"shift name, typed", shift->nameField(), false, "Late-1 Shift", "Late Shift"},
            {"device name", device->nameField(), false, "Door 7B", "Door B"},
            {"device number", device->numberField(), false, "00a12-3", "00123"},
            {"device number, pasted", device->numberField(), true, "٣12", "12"},
            {"device e-mail takes all", device->emailField(), false, "a+b@x.com", "a+b@x.com"},
            {"place name", location->nameField(), true, "Café 9 Yard", "Caf  Yard"},
            {"latitude takes all", location->latitudeField(), false, " -45.5e1 ", " -45.5e1 "},
            {"radius", location->radiusField(), false, "12.5", "12.5"},
            {"radius, a second point", location->radiusField(), false, "12.5.", ""},
            {"radius, a letter", location->radiusField(), false, "1x", ""},
        };
        for (const Case &c : cases) {
            if (c.paste)
                pasteInto(c.field, c.input);
            else
                typeInto(c.field, c.input);
            QVERIFY2(c.field->text() == c.shown, qPrintable(QString("%1: %2").arg(c.name, c.field->text())));
        }
    }

    void checksGiveTheirMessages()
    {
        auto *shift = push(new AddNewShift(f.demo.ctx));
        DeviceForm *device = push(new AddNewDevice(f.demo.ctx))->form();
        LocationFields *location = push(new AddNewLocation(f.demo.ctx))->fields();
        struct Case { const char *name; ValidatedField *field; QString text; QString message; };
        const QList<Case> cases = {
            {"shift empty", shift->nameField(), "", "Please enter a name"},
            {"shift spaces only", shift->nameField(), "   ", ""},
            {"shift with a tab", shift->nameField(), "Early\tShift", ""},
            {"device name with a space", device->nameField(), "Door A", "Name must only contain letters"},
            {"device name ending in a space", device->nameField(), "Door ", "Name must only contain letters"},
            {"device name", device->nameField(), "Door", ""},
            {"device name empty", device->nameField(), "", "Please enter a name"},
            {"e-mail empty", device->emailField(), "", "Please enter an email address"},
            {"e-mail bad", device->emailField(), "door@x", "Please enter a valid email address"},
            {"number empty", device->numberField(), "", "Please enter a device number"},
            {"number", device->numberField(), "007", ""},
            {"place empty", location->nameField(), "", "Please enter a name"},
            {"latitude empty", location->latitudeField(), "", "Please enter a latitude value"},
            {"latitude spaced", location->latitudeField(), " 45.52 ", ""},
            {"latitude out of range", location->latitudeField(), "200", ""},
            {"latitude exponent", location->latitudeField(), "-4.5E1", ""},
            {"latitude word", location->latitudeField(), "north", "Please enter a valid number"},
            {"latitude two points", location->latitudeField(), "4.5.1", "Please enter a valid number"},
            {"longitude empty", location->longitudeField(), "", "Please enter a longitude value"},
            {"longitude NaN", location->longitudeField(), "NaN", "Please enter a valid number"},
            {"radius empty", location->radiusField(), "", "Please enter a accuracy value"},
            {"radius point", location->radiusField(), ".", "Please enter a valid number"},
        };
        for (const Case &c : cases) {
            // setText alone shows no message, so validate() is called for each case.
            c.field->setText(c.text);
            c.field->validate();
            QVERIFY2(c.field->message() == c.message, qPrintable(QString("%1: %2").arg(c.name, c.field->message())));
        }
    }

    void theEmailPatternIsTheAsciiOne_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "door@dovrelant.test" << true;
        // Endings of two and three letters pass, while endings of one or five letters fail. "+"
        // fails the pattern even though the e-mail field lets it be typed.
        QTest::newRow("dots, hyphen, underscore") << "front.desk-2_b@mail-1.example.co" << true;
        QTest::newRow("two-letter end") << "a@b.io" << true;
        QTest::newRow("five-letter end") << "a@b.store" << false;
        QTest::newRow("plus") << "a+b@x.com" << false;
        QTest::newRow("no dot after @") << "a@localhost" << false;
        QTest::newRow("one-letter end") << "a@b.c" << false;
        QTest::newRow("accent before @") << "josé@x.com" << false;
        QTest::newRow("accent in domain") << "a@bücher.com" << false;
        QTest::newRow("non-Latin") << "почта@пример.рф" << false;
        QTest::newRow("space") << "a b@x.com" << false;
        // The trailing line break fails, so a match has to cover the text up to its last
        // character.
        QTest::newRow("trailing line break") << "a@x.com\n" << false;
    }
    void theEmailPatternIsTheAsciiOne()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(AttendanceChecks::matches(AttendanceChecks::emailAddress, address), valid);
    }

    // The location form and the server take a number by one rule: what the
    // form lets through as a latitude, the server records, and only that.
    void aNumberIsReadAlikeOnBothSides_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<bool>("taken");
        QTest::newRow("plain") << "45.5" << true;
        QTest::newRow("exponent") << "1e1" << true;
        QTest::newRow("signed exponent, capital") << "-3.5E+1" << true;
        QTest::newRow("point first") << ".5" << true;
        QTest::newRow("blanks around") << " 45.5 " << true;
        QTest::newRow("exponent without digits") << "1e" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("not a number") << "nan" << false;
        QTest::newRow("words") << "north" << false;
    }
    void aNumberIsReadAlikeOnBothSides()
    {
        QFETCH(QString, latitude);
        QFETCH(bool, taken);
        // decimal() returns an empty optional for text it does not read as a number. Its result
        // must agree with the server's status for the same text.
        QCOMPARE(AttendanceChecks::decimal(latitude).has_value(), taken);
        // The static counter survives across data rows, giving each row its own place name:
        // "Number Yard A", then "B", and so on.
        static int round = 0;
        const QJsonObject reply = f.demo.server.post(
            "roster/addNewLocation.php",
            {{"userNum", f.demo.ctx.userNum}, {"accNum", "1001"}, {"token", f.demo.ctx.token}, {"udid", "test-udid"},
             {"placeName", QStringLiteral("Number Yard %1").arg(QChar('A' + round++))}, {"latitude", latitude},
             {"longitude", "-122.6"}, {"accuracy", "30"}});
        QCOMPARE(reply.value("status").toBool(), taken);
    }

    void submissionOutcomes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("refusedInput"); // input the server refuses
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("bar");       // empty: none
        QTest::addColumn<bool>("applied");      // reset (add) or closed (edit)
        struct Form { const char *name; const char *success; const char *refusal; };
        const QList<Form> forms = {
            {"shift", "Shift Successfully", "A shift named Morning already exists"},
            {"location", "Location Added Successfully", "The latitude must be a number from -90 to 90"},
            {"device", "Device Added Successfully", "Device number 100101 already exists"},
            {"device edit", "Device Updated Successfully", "Device not found"},
        };
        for (const Form &form : forms) {
            QTest::addRow("%s accepted", form.name) << form.name << false << Fault{} << form.success << true;
            QTest::addRow("%s refused", form.name) << form.name << true << Fault{} << form.refusal << false;
            // With "result" removed from a refusal, the bar shows the literal text "null".
            QTest::addRow("%s refused without result", form.name)
                << form.name << true << Fault{{"removeKey", "result"}} << "null" << false;
            QTest::addRow("%s HTTP 500", form.name) << form.name << false << Fault{{"status", "500"}} << QString() << false;
            // A status sent as the JSON string "true" instead of a boolean counts as a failure and
            // shows no bar.
            QTest::addRow("%s status not boolean", form.name)
                << form.name << false << Fault{{"setKey", "status"}, {"value", "\"true\""}} << QString() << false;
        }
    }
    void submissionOutcomes()
    {
        QFETCH(QString, form);
        QFETCH(bool, refusedInput);
        QFETCH(Fault, fault);
        QFETCH(QString, bar);
        QFETCH(bool, applied);
        static int round = 0;
        ++round;
        // The suffix is built from letters only, because device names refuse digits. For example,
        // round 1 gives "Ba" and round 27 gives "Bb".
        const QString unique = QString(QChar('A' + round % 26)) + QString(QChar('a' + round / 26));
        QString script;
        QList<ValidatedField *> fields;
        QPushButton *button = nullptr;
        if (form == "shift") {
            auto *p = push(new AddNewShift(f.demo.ctx));
            script = "roster/addNewShift.php";
            p->nameField()->setText(refusedInput ? "Morning" : "Test Shift " + unique);
            fields = {p->nameField()};
            button = p->addButton();
        } else if (form == "location") {
            auto *p = push(new AddNewLocation(f.demo.ctx));
            script = "roster/addNewLocation.php";
            p->fields()->setValues({"Yard " + unique, refusedInput ? "200" : "45.5", "-122.6", "30"});
            fields = {p->fields()->nameField(), p->fields()->latitudeField()};
            button = p->addButton();
        } else if (form == "device") {
            DeviceForm *d = addDevice();
            script = "roster/addNewDevice.php";
            d->nameField()->setText("Gate" + unique);
            d->emailField()->setText("gate@dovrelant.test");
            // 900000 plus the round gives each accepted device a number of its own.
            d->numberField()->setText(refusedInput ? "100101" : QString::number(900000 + round));
            choose(d->shiftSelector(), "Evening");
            choose(d->locationSelector(), "Shop Floor");
            fields = {d->nameField(), d->emailField(), d->numberField()};
            button = d->submitButton();
        } else {
            // The edit page starts from the server's own record of device 100102. Changing the
            // number to 999999 makes the server answer "Device not found".
            auto *p = push(new UpdateAttendanceDevice(device("100102"), f.demo.ctx));
            script = "roster/updateAttendanceDevice.php";
            DeviceForm *d = p->form();
            QVERIFY(d);
            QCOMPARE(d->numberField()->text(), QString("100102"));
            if (refusedInput)
                d->numberField()->setText("999999");
            fields = {d->nameField(), d->emailField(), d->numberField()};
            button = d->submitButton();
        }
        QStringList before;
        // The texts are recorded before the press, so a refused or failed submission can be shown
        // to leave them untouched.
        for (ValidatedField *v : fields)
            before << v->text();
        if (!fault.isEmpty())
            QVERIFY(f.demo.server.setFault(script, fault));
        QPointer<QWidget> page(f.nav->current());
        const int depth = f.nav->depth();
        VERIFY_CLICKABLE(button);
        AttendanceFixture::click(button);
        // The server's own request log shows that exactly one submission arrived.
        QTRY_COMPARE(f.demo.server.requests(script).size(), 1);
        if (bar.isEmpty()) {
            // With no bar expected, the 300 ms wait gives a wrong bar time to appear before
            // checking the whole window.
            QTest::qWait(300);
            QVERIFY(!BottomBar::current(&f.window));
        } else {
            QTRY_VERIFY(BottomBar::current(&f.window));
            QCOMPARE(barText(&f.window), bar);
        }
        if (applied && form == "device edit") {
            // An accepted edit closes its page, so there are no fields left to check.
            QTRY_COMPARE(f.nav->depth(), depth - 1);
            return;
        }
        QCOMPARE(f.nav->depth(), depth);
        QVERIFY(page);
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(fields[i]->text(), applied ? QString() : before[i]);
        // The button stays enabled: a second press posts again.
        QVERIFY(button->isEnabled());
    }
};

QTEST_MAIN(TestAttendanceForms)
#include "tst_AttendanceForms.moc"
