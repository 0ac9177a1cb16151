// "Customer Details": its rows, enabling and disabling with the download
// awaited and a new customers home, and the logo upload.

#include "support/CustomerFixture.h"

#include "BottomBar.h"
#include "DebugLog.h"
#include "ImagePicker.h"
#include "NetworkImage.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "Toast.h"
#include "screens/macOs/customers_screen/CustomerDetailsDialog.h"
#include "screens/macOs/customers_screen/CustomerListPage.h"
#include "screens/macOs/customers_screen/UpdateCustomerData.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "widgets/CardList.h"
#include "widgets/DetailsTable.h"
#include "widgets/SearchField.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

using Fault = QMap<QString, QString>;

namespace {
QByteArray png()
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before QImage::save, or the save has nowhere to go and
    // the returned array stays empty.
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Keeps only the QLabel texts that end with a colon, which the tests take as the row captions;
// value labels such as "Rows & Co" fail that rule and are left out. The order is the order
// findChildren returns.
QStringList labels(DetailsTable *table)
{
    QStringList out;
    for (QLabel *l : table->findChildren<QLabel *>())
        if (l->text().endsWith(u':'))
            out << l->text();
    return out;
}

// Every Toast now under the window; the tests read the last entry as the newest one, so a test
// that counts them first deletes the earlier ones.
QList<Toast *> toasts(QWidget *window)
{
    return window->findChildren<Toast *>();
}
} // namespace

class TestCustomerDetails : public QObject
{
    Q_OBJECT

    CustomerFixture fx;

    // Opens the customers home on a tab and, by a tap, the dialog of the
    // customer of that name (of the first customer for an empty name).
    OverlayDialog *openDialog(const QString &name, int tab)
    {
        // Replacing the whole stack leaves depth one and no dialog from an earlier test on top.
        auto *home = new customerHomePage(fx.ctx());
        fx.nav.replaceStack(home);
        home->tabBar()->setCurrentIndex(tab);
        CustomerListPage *list = nullptr;
        // Waits up to 15 s for the tab's page to be a CustomerListPage whose loader has finished;
        // on timeout it returns null, so the caller's QVERIFY fails instead of clicking an empty
        // list.
        if (!QTest::qWaitFor([&] {
                list = qobject_cast<CustomerListPage *>(home->currentPage());
                return list && !list->loader()->isLoading();
            }, 15000))
            return nullptr;
        // An empty name skips the search and opens the first card, which is how tests that need
        // any customer use it.
        if (!name.isEmpty()) {
            list->searchField()->setText(name);
            // The search must leave exactly one card; none or several means the name is missing or
            // not unique, and null is returned.
            if (list->shownCount() != 1)
                return nullptr;
        }
        CardList *cards = list->cards();
        // The click lands 90 px right and 20 px down from the first card's corner, inside the
        // card, where a tap opens its dialog.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->cardRect(0).topLeft() + QPoint(90, 20));
        return fx.nav.topDialog();
    }
    // A customer of its own for one test, downloaded into the box; the
    // request record starts empty after it.
    QString addServerCustomer(const QString &name, const QString &status)
    {
        const auto r = fx.server().upsert("customers", {{"accNum", "1001"}, {"name", name}, {"custStatus", status},
                                                        {"phone", "5039990000"}, {"pricingScheme", "Standard"}});
        // The download puts the customer in the box, and the reset that follows clears the request
        // record, so that download is not counted by the test. Either failing gives an empty id.
        if (!fx.download() || !fx.server().reset())
            return {};
        // Going through QVariant turns a numeric or a text id into the same string.
        return r.value("id").toVariant().toString();
    }
    static void clickButton(OverlayDialog *dialog, const char *name)
    {
        // Buttons are found by object name. A failed QVERIFY here only returns from this helper;
        // the test is already marked failed.
        auto *b = dialog->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(b);
        b->window()->activateWindow();
        // The window is activated first so the click reaches a window that takes input.
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    // start() also runs the first download, which later tests rely on for box contents.
    void initTestCase() { QVERIFY(fx.start()); }
    void init()
    {
        QVERIFY(fx.server().reset());
        // An empty picker clears any picker a previous test left, so no logo click is answered by
        // stale bytes.
        ImagePicker::setPicker({});
    }

    // The two dialogs differ in their captions: the enabled one ends with "F.E.I.N :", the
    // disabled one adds "Pricing Scheme :" and ends with "fein:". Captions are compared exactly,
    // spacing and case included.
    void rowsOfBothDialogs_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("rows");
        const QStringList head = {"Name :", "Address :", "City :", "state :", "Zip Code :", "Phone  :", "Licence Number:",
                                  "Licence Expiry :", "Contact person :", "Contact number :"};
        QTest::newRow("enabled") << true << head + QStringList({"Customer Type :", "cookId :", "F.E.I.N :"});
        QTest::newRow("disabled") << false
                                  << head + QStringList({"Pricing Scheme :", "Customer Type :", "cookId :", "fein:"});
    }
    void rowsOfBothDialogs()
    {
        QFETCH(bool, enabled);
        QFETCH(QStringList, rows);
        // The record has no addr2 and no phone, which the dialog is expected to show as the text
        // "null".
        const QJsonObject record{{"custId_SID", "9"}, {"name", "Rows & Co"}, {"addr", "2 Lane"}, {"pricingScheme", "High"}};
        // The dialog is opened directly from a record, without the list, so no server customer is
        // needed.
        OverlayDialog *dialog = CustomerDetailsDialog::open(&fx.nav, fx.ctx(), record, QSize(1400, 900), enabled);
        auto *table = dialog->findChild<DetailsTable *>();
        QCOMPARE(labels(table), rows);
        QCOMPARE(table->valueAt(0), QStringLiteral("Rows & Co"));
        QCOMPARE(table->valueAt(1), QStringLiteral("2 Lane null")); // no addr2
        QCOMPARE(table->valueAt(5), QStringLiteral("null"));        // no phone
        QVERIFY(dialog->findChild<QPushButton *>(enabled ? "disableCustomer" : "enableCustomer"));
        dialog->reject();
    }

    void statusChangeMovesTheCustomerToTheOtherTab_data()
    {
        QTest::addColumn<int>("fromTab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("newStatus");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("toast");
        // The key order differs between the two rows: disable sends action before custId_SID,
        // enable after it. The action value is the new custStatus, "2" for disabled and "1" for
        // enabled.
        QTest::newRow("disable") << 0 << "disableCustomer" << "2"
                                 << QStringList({"userNum", "accNum", "token", "action", "custId_SID", "udid"})
                                 << "User Blocked Successfully.";
        QTest::newRow("enable") << 1 << "enableCustomer" << "1"
                                << QStringList({"userNum", "accNum", "token", "custId_SID", "action", "udid"})
                                << "User Enabled Successfully.";
    }
    void statusChangeMovesTheCustomerToTheOtherTab()
    {
        QFETCH(int, fromTab);
        QFETCH(QString, button);
        QFETCH(QString, newStatus);
        QFETCH(QStringList, keys);
        QFETCH(QString, toast);
        const QString name = QStringLiteral("Switch %1").arg(button);
        // The status given here puts the customer on the tab the row starts from.
        const QString id = addServerCustomer(name, fromTab == 0 ? "1" : "2");
        QPointer<OverlayDialog> dialog = openDialog(name, fromTab);
        QVERIFY(dialog);
        // The old home is kept only to notice that a new one replaced it.
        QWidget *oldHome = fx.nav.current();
        clickButton(dialog, button.toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(fx.nav.current() != oldHome, 20000);
        QCOMPARE(fx.lastKeys("customers/enable_disable.php"), keys);
        QCOMPARE(fx.lastValue("customers/enable_disable.php", "action"), newStatus);
        QCOMPARE(fx.lastValue("customers/enable_disable.php", "custId_SID"), id);
        // The download ran before the new home, whose lists read the box it rewrote.
        QCOMPARE(fx.server().requests("downloadAllData.php").size(), 1);
        QCOMPARE(fx.serverCustomer("custId_SID", id).value("custStatus"), QJsonValue(newStatus));
        auto *home = qobject_cast<customerHomePage *>(fx.nav.current());
        QVERIFY(home);
        // Depth one means the new home replaced the stack rather than being pushed over the old
        // one.
        QCOMPARE(fx.nav.depth(), 1);
        // The QPointer is null once the dialog is deleted; a dialog still animating away counts as
        // closed.
        QVERIFY(dialog.isNull() || dialog->isClosing());
        QVERIFY(!toasts(fx.nav.window()).isEmpty());
        QCOMPARE(toasts(fx.nav.window()).last()->text(), toast);
        QCOMPARE(toasts(fx.nav.window()).last()->kind(), Toast::Kind::Success);
        // Reopening by name under the other tab shows the customer moved there.
        QVERIFY(openDialog(name, fromTab == 0 ? 1 : 0)); // found under the other tab
        fx.nav.topDialog()->reject();
    }

    void statusReplies_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("errorToast");
        QTest::newRow("status false") << Fault{{"setKey", "status"}, {"value", "false"}} << false;
        QTest::newRow("HTTP 500") << Fault{{"status", "500"}} << false;
        QTest::newRow("no status") << Fault{{"removeKey", "status"}} << true;
        QTest::newRow("status as text") << Fault{{"setKey", "status"}, {"value", "\"true\""}} << true;
        QTest::newRow("not JSON") << Fault{{"body", "<html>oops</html>"}, {"status", "200"}} << true;
    }
    void statusReplies()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, errorToast);
        // The data tag makes each row's name unique, so the search finds exactly one card.
        const QString name = QStringLiteral("Reply %1").arg(QTest::currentDataTag());
        QVERIFY(!addServerCustomer(name, "1").isEmpty());
        // Earlier toasts are deleted so the count below holds only what this reply produced.
        for (Toast *t : toasts(fx.nav.window()))
            delete t;
        QPointer<OverlayDialog> dialog = openDialog(name, 0);
        QVERIFY(!dialog.isNull());
        QWidget *home = fx.nav.current();
        QVERIFY(fx.server().setFault("customers/enable_disable.php", fault));
        clickButton(dialog, "disableCustomer");
        // After the request arrives, 300 ms more lets the reply be handled before checking that
        // nothing happened.
        QTRY_COMPARE(fx.server().requests("customers/enable_disable.php").size(), 1);
        QTest::qWait(300);
        QVERIFY(dialog && !dialog->isClosing()); // stays open
        QCOMPARE(fx.nav.current(), home);
        QCOMPARE(fx.server().requests("downloadAllData.php").size(), 0);
        const QList<Toast *> shown = toasts(fx.nav.window());
        QCOMPARE(shown.size(), errorToast ? 1 : 0);
        if (errorToast) {
            QCOMPARE(shown.first()->text(), QStringLiteral("Sorry, Server is not responding, Please try again later."));
            QCOMPARE(shown.first()->kind(), Toast::Kind::Error);
        }
        dialog->reject();
    }

    void successNeverActsOnAClosedDialog()
    {
        const QString id = addServerCustomer(QStringLiteral("Closed Early"), "1");
        QPointer<OverlayDialog> dialog = openDialog(QStringLiteral("Closed Early"), 0);
        QVERIFY(dialog);
        QWidget *home = fx.nav.current();
        QVERIFY(fx.server().setFault("customers/enable_disable.php", {{"delayMs", "400"}}));
        clickButton(dialog, "disableCustomer");
        dialog->reject(); // the user closes it before the reply
        // The change is mirrored into the box all the same, and nothing else is closed or replaced.
        QTRY_COMPARE_WITH_TIMEOUT(fx.server().requests("downloadAllData.php").size(), 1, 10000);
        // True once the box holds this customer with custStatus "2", the disabled code.
        const auto inBox = [&] {
            for (const QJsonValue &c : fx.boxList("customers"))
                if (c.toObject().value("custId_SID") == QJsonValue(id) && c.toObject().value("custStatus") == QJsonValue("2"))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(inBox(), 10000);
        QCOMPARE(fx.nav.current(), home);
        QCOMPARE(fx.serverCustomer("custId_SID", id).value("custStatus"), QJsonValue("2"));
    }

    // The picker answers at once with the PNG bytes, so the click on the logo goes straight to the
    // upload.
    void logoUploadSendsThePictureAndClosesTheDialog()
    {
        const QString id = addServerCustomer(QStringLiteral("Logo Shop"), "1");
        const QByteArray bytes = png();
        ImagePicker::setPicker([bytes](QWidget *, ImagePicker::Picked picked) { picked(bytes); });
        QPointer<OverlayDialog> dialog = openDialog(QStringLiteral("Logo Shop"), 0);
        QVERIFY(dialog);
        // The log is cleared so "IMG OK" below can only come from this upload.
        DebugLog::clearRecent();
        auto *logo = dialog->findChild<NetworkImage *>("customerLogo");
        // The logo must be shown at a width of 150 to be clickable as the test expects.
        QVERIFY(logo && logo->isVisible() && logo->width() == 150);
        QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull() || dialog->isClosing(), 20000);
        QCOMPARE(fx.lastKeys("customers/updateCustomerImg.php"),
                 QStringList({"userNum", "accNum", "token", "udid", "custId_SID", "imgData"}));
        // imgData is the base64 text of the exact picked bytes.
        QCOMPARE(fx.lastValue("customers/updateCustomerImg.php", "imgData"), QString::fromLatin1(bytes.toBase64()));
        QCOMPARE(fx.server().requests("downloadAllData.php").size(), 1);
        const QString stored = fx.serverCustomer("custId_SID", id).value("custImg").toString();
        QCOMPARE(fx.server().get(fx.server().hostRoot() + "IMGDATA/CUSTOMERS/" + stored).body, bytes);
        QCOMPARE(toasts(fx.nav.window()).last()->text(), QStringLiteral("Logo Updated Successfully."));
        QVERIFY(DebugLog::recentLines().contains("IMG OK"));
    }

    void logoThatIsNoPictureIsNeverSent()
    {
        // The picked bytes start like a PDF, which the dialog must refuse before any request.
        ImagePicker::setPicker([](QWidget *, ImagePicker::Picked picked) { picked(QByteArray("%PDF-1.4 not a picture")); });
        QPointer<OverlayDialog> dialog = openDialog(QString(), 0);
        QVERIFY(dialog);
        auto *logo = dialog->findChild<NetworkImage *>("customerLogo");
        QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
        // The refusal is shown on the bottom bar, and its text names the cause.
        QVERIFY(BottomBar::current(logo));
        QVERIFY(BottomBar::current(logo)->text().contains("not a picture"));
        QTest::qWait(100);
        QCOMPARE(fx.server().requests("customers/updateCustomerImg.php").size(), 0);
        QVERIFY(dialog && !dialog->isClosing());
        dialog->reject();
    }

    void logoRefusedByTheServerKeepsTheDialog()
    {
        ImagePicker::setPicker([](QWidget *, ImagePicker::Picked picked) { picked(png()); });
        QVERIFY(fx.server().setFault("customers/updateCustomerImg.php", {{"setKey", "status"}, {"value", "false"}}));
        QPointer<OverlayDialog> dialog = openDialog(QString(), 0);
        QVERIFY(dialog);
        auto *logo = dialog->findChild<NetworkImage *>("customerLogo");
        DebugLog::clearRecent();
        QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
        QTRY_VERIFY(DebugLog::recentLines().contains("IMG OK"));
        QVERIFY(dialog && !dialog->isClosing());
        QCOMPARE(fx.server().requests("downloadAllData.php").size(), 0);
        dialog->reject();
    }

    // The picker counts its calls and cancels each with nullopt.
    void cancelledPickerOrDisabledLogoSendsNothing()
    {
        int asked = 0;
        ImagePicker::setPicker([&asked](QWidget *, ImagePicker::Picked picked) {
            ++asked;
            picked(std::nullopt);
        });
        DebugLog::clearRecent();
        QPointer<OverlayDialog> dialog = openDialog(QString(), 0);
        QVERIFY(dialog);
        auto *logo = dialog->findChild<NetworkImage *>("customerLogo");
        QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
        QCOMPARE(asked, 1);
        QVERIFY(dialog && !dialog->isClosing());
        dialog->reject();
        // Tab 1 lists disabled customers; their logo must not ask the picker, so the count stays
        // at one.
        dialog = openDialog(QString(), 1);
        QVERIFY(dialog);
        logo = dialog->findChild<NetworkImage *>("customerLogo");
        QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
        QCOMPARE(asked, 1); // the disabled customer's logo does nothing
        QCOMPARE(fx.server().requests("customers/updateCustomerImg.php").size(), 0);
        QVERIFY(!DebugLog::recentLines().contains("IMG OK"));
        dialog->reject();
    }

    // Edit replaces the dialog with an UpdateCustomerData on the stack, carrying the customer's
    // id.
    void editClosesTheDialogAndOpensTheFormWithTheRecord()
    {
        QPointer<OverlayDialog> dialog = openDialog(QString(), 0);
        QVERIFY(dialog);
        clickButton(dialog, "editCustomer");
        auto *form = qobject_cast<UpdateCustomerData *>(fx.nav.current());
        QVERIFY(form);
        QVERIFY(dialog.isNull() || dialog->isClosing());
        QVERIFY(!form->custId().isEmpty());
        // Popping the form leaves the home for the next test.
        fx.nav.pop();
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, init before
// each.
QTEST_MAIN(TestCustomerDetails)
#include "tst_CustomerDetails.moc"
