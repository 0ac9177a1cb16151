// A new user's road through the attendance set-up, by clicks and typing from
// the rail: a shift, a location and a device tied to both are added, each is
// found in its active list, the device is disabled and found under the
// disabled devices, and a number already taken brings the server's reason.
#include "AttendanceFixture.h"

#include "BottomBar.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/attendance_screens/AttendanceListScreen.h"
#include "screens/macOs/attendance_screens/devices/AddNewDevice.h"
#include "screens/macOs/attendance_screens/devices/AddNewLocation.h"
#include "screens/macOs/attendance_screens/devices/DeviceForm.h"
#include "screens/macOs/attendance_screens/shifts/AddNewShift.h"
#include "widgets/SideNaviGation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {
QStringList titles(AttendanceListScreen *list)
{
    QStringList out;
    for (int row = 0; list && list->cards() && row < list->cards()->count(); ++row)
        out << list->cards()->card(row).title;
    return out;
}

void type(ValidatedField *field, const QString &text)
{
    field->edit()->setFocus();
    QTest::keyClicks(field->edit(), text);
}

QString barText(const QWidget *w)
{
    BottomBar *bar = BottomBar::current(w);
    return bar ? bar->text() : QString();
}
} // namespace

class TestAttendanceRoad : public QObject
{
    Q_OBJECT

    AttendanceFixture f;

    AttendanceListScreen *showTab(const QString &label)
    {
        AttendanceHomePage *hub = f.hub();
        QTabBar *bar = hub->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == label)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        auto *list = qobject_cast<AttendanceListScreen *>(hub->currentPage());
        if (!list || !QTest::qWaitFor([list] { return list->cards() != nullptr; }))
            return nullptr;
        return list;
    }
    template <class T> T *openAdd(AttendanceListScreen *list)
    {
        AttendanceFixture::click(list->addButton());
        T *page = qobject_cast<T *>(f.nav->current());
        if (page)
            AttendanceFixture::settled(page);
        return page;
    }
    bool back(AttendanceListScreen *list)
    {
        auto *page = qobject_cast<MainScreenFrame *>(f.nav->current());
        if (!page || !page->backArrow())
            return false;
        AttendanceFixture::click(page->backArrow());
        // Back on the list, which reads again once the page has gone.
        QPointer<QWidget> gone(page);
        return QTest::qWaitFor([this, list, gone] { return f.nav->depth() == 1 && !gone && list->cards(); });
    }
    // Opens the selector's list and clicks the entry, as a user does.
    static bool pick(QComboBox *box, const QString &label)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView *view = box->view();
        if (!QTest::qWaitFor([view] { return view->isVisible(); }, 2000))
            return false;
        const int row = box->findText(label);
        if (row < 0)
            return false;
        // The open list ignores a release that comes too soon after the press that opened it.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        return QTest::qWaitFor([box, label] { return box->currentText() == label; }, 2000);
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }

    void aNewUserSetsUpAttendance()
    {
        // From any screen with the rail.
        auto *start = new MainScreenFrame(f.demo.ctx, QStringLiteral("Start"));
        f.nav->replaceStack(start);
        QTRY_VERIFY(!start->rail()->tiles().isEmpty());
        QToolButton *tile = nullptr;
        for (QToolButton *t : start->rail()->tiles())
            if (t->toolTip() == "Attendance")
                tile = t;
        VERIFY_CLICKABLE(tile);
        AttendanceFixture::click(tile);
        QTRY_VERIFY(f.hub());

        // A shift.
        AttendanceListScreen *shifts = showTab("Shifts");
        QVERIFY(shifts);
        auto *addShift = openAdd<AddNewShift>(shifts);
        QVERIFY(addShift);
        type(addShift->nameField(), "Night Watch");
        AttendanceFixture::click(addShift->addButton());
        QTRY_COMPARE(barText(addShift), QString("Shift Successfully"));
        QCOMPARE(addShift->nameField()->text(), QString());
        QVERIFY(back(shifts));
        QVERIFY(titles(shifts).contains("Night Watch"));

        // A location.
        AttendanceListScreen *locations = showTab("Locations");
        QVERIFY(locations);
        auto *addLocation = openAdd<AddNewLocation>(locations);
        QVERIFY(addLocation);
        type(addLocation->fields()->nameField(), "Bottling Hall");
        type(addLocation->fields()->latitudeField(), "45.5151");
        type(addLocation->fields()->longitudeField(), "-122.6712");
        type(addLocation->fields()->radiusField(), "80");
        AttendanceFixture::click(addLocation->addButton());
        QTRY_COMPARE(barText(addLocation), QString("Location Added Successfully"));
        QVERIFY(back(locations));
        QVERIFY(titles(locations).contains("Name : Bottling Hall"));

        // A device tied to both; then the same number again.
        AttendanceListScreen *devices = showTab("Devices");
        QVERIFY(devices);
        auto *addDevice = openAdd<AddNewDevice>(devices);
        QVERIFY(addDevice);
        DeviceForm *form = addDevice->form();
        QTRY_VERIFY(form->locationSelector()->count() > 0);
        type(form->nameField(), "Bottler");
        type(form->emailField(), "bottler@dovrelant.test");
        type(form->numberField(), "5150");
        QVERIFY(pick(form->shiftSelector(), "Night Watch"));
        QVERIFY(pick(form->locationSelector(), "Bottling Hall"));
        AttendanceFixture::click(form->requiredBox());
        QVERIFY(form->requiredBox()->isChecked());
        VERIFY_CLICKABLE(form->submitButton());
        AttendanceFixture::click(form->submitButton());
        QTRY_COMPARE(barText(form), QString("Device Added Successfully"));
        type(form->nameField(), "Spare");
        type(form->emailField(), "spare@dovrelant.test");
        type(form->numberField(), "5150");
        AttendanceFixture::click(form->submitButton());
        QTRY_COMPARE(barText(form), QString("Device number 5150 already exists"));
        QCOMPARE(form->numberField()->text(), QString("5150"));
        QVERIFY(back(devices));
        QVERIFY(titles(devices).contains("Bottler"));
        QVERIFY(!titles(devices).contains("Spare"));

        // Disabled, it moves to the disabled devices.
        CardList *cards = devices->cards();
        const int row = int(titles(devices).indexOf("Bottler"));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(row).topLeft() + QPoint(60, 18));
        OverlayDialog *dialog = f.nav->topDialog();
        QVERIFY(dialog);
        auto *disable = dialog->findChild<QPushButton *>("disableButton");
        VERIFY_CLICKABLE(disable);
        AttendanceFixture::click(disable);
        QTRY_VERIFY(!f.nav->topDialog());
        QTRY_VERIFY(devices->cards());
        QVERIFY(!titles(devices).contains("Bottler"));
        AttendanceFixture::click(devices->disabledButton());
        QTRY_VERIFY(devices->cards());
        const int disabledRow = int(titles(devices).indexOf("Bottler"));
        QVERIFY(disabledRow >= 0);
        QCOMPARE(devices->cards()->card(disabledRow).dot, std::optional<QColor>(AttendanceListScreen::statusColour({})));
    }
};

QTEST_MAIN(TestAttendanceRoad)
#include "tst_AttendanceRoad.moc"
