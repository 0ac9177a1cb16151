/*
 * Clicks through the invoice home's status tabs against the StandinProcess server. initTestCase
 * signs in, downloads the account data and puts its customers into a local box, from which chipOf
 * maps a customer to a chip index. Each test gets a fresh Navigator window from init, which
 * cleanup destroys. openTab replaces that window's stack with a new InvoicesHomePage on the chosen
 * tab and waits for its list to load. The tests then click cards and chips by position and check
 * which screen the Navigator shows, what list state survives, and how many list requests reached
 * the server.
 */
#include "support/InvoiceFixture.h"

#include "JsonText.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/invoice_screens/ListInvoices.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "widgets/CardList.h"
#include "widgets/ChipRow.h"

#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QTest>

// The status lists of the invoices home, as a user clicks them.
class TestInvoiceLists : public QObject
{
    Q_OBJECT

    InvoiceFixture fx;
    std::unique_ptr<Navigator> window;

    // Returns null when the tab's page is no ListInvoices. The wait's result is dropped after up
    // to 10 s, so callers check the list themselves.
    ListInvoices *openTab(Navigator &nav, int tab)
    {
        auto *home = new InvoicesHomePage(fx.account());
        nav.replaceStack(home);
        home->tabBar()->setCurrentIndex(tab);
        auto *list = qobject_cast<ListInvoices *>(home->currentPage());
        if (list)
            (void)QTest::qWaitFor([&] { return list->cards() && !list->loader()->isLoading(); }, 10000);
        return list;
    }

    int chipOf(ListInvoices *list, const QString &custId)
    {
        // The chip index is taken to be the customer's position in the stored customers array.
        // Returns -1 when the customer is absent or that position has no chip.
        const QJsonArray customers = BoxAccess::get("DovrelantBox", "customers").value_or(QJsonValue()).toArray();
        for (int i = 0; i < customers.size(); ++i)
            if (JsonText::of(customers[i].toObject(), "custId_SID") == custId)
                return i < list->chips()->count() ? i : -1;
        return -1;
    }

private slots:
    void init()
    {
        window = std::make_unique<Navigator>();
        window->resize(1400, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Destroying the window after each test drops every screen it held, so the next test starts
    // from an empty stack.
    void cleanup() { window.reset(); }

    void initTestCase()
    {
        QVERIFY(fx.start());
        // This is the same form InvoiceFixture::firstCustomerId posts, sent here to get the whole
        // customers list.
        const QJsonObject download = fx.server().post(
            "downloadAllData.php", {{"userNum", fx.account().userNum}, {"accNum", fx.account().accNum},
                                    {"token", fx.account().token}, {"action", "1"}, {"udid", "test-udid"}, {"type", "0"}});
        bool opened = false;
        // The error callback is ignored; if the box never opens, QTRY_VERIFY fails the setup.
        BoxAccess::open("DovrelantBox", this, [&] { opened = true; }, [](const QString &) {});
        QTRY_VERIFY(opened);
        // The customers are stored before any test, so that chipOf can read them.
        BoxAccess::put("DovrelantBox", "customers", download.value("customersData"));
    }

    // A click anywhere on a card opens the invoice: on its text, its mark, its picture.
    void aClickAnywhereOnACardOpensIt_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("picker");
        // Cards on the open tab lead to AddInvoiceItems and those on the other tabs to
        // ViewInvoiceDetails. picker tells the test which screen to expect.
        QTest::newRow("open, title") << 0 << "title" << true;
        QTest::newRow("confirmed, balance line") << 1 << "lastLine" << false;
        QTest::newRow("warehouse, status mark") << 2 << "mark" << false;
        QTest::newRow("completed, picture") << 6 << "picture" << false;
    }
    void aClickAnywhereOnACardOpensIt()
    {
        Navigator &nav = *window;
        QFETCH(int, tab);
        QFETCH(QString, where);
        QFETCH(bool, picker);
        ListInvoices *list = openTab(nav, tab);
        QVERIFY(list && list->cards());
        QVERIFY(list->cards()->count() > 0);
        const QRect card = list->cards()->cardRect(0);
        // The click points below sit up to 110 px in from the left edge and 18 px above the
        // bottom, so the card must be large enough to hold them. The message prints the height on
        // failure.
        QVERIFY2(card.height() >= 56 && card.width() > 600, qPrintable(QString::number(card.height())));
        const QPoint at = where == "title"      ? card.topLeft() + QPoint(90, 16)
                          : where == "lastLine" ? QPoint(card.left() + 110, card.bottom() - 18)
                          : where == "mark"     ? QPoint(card.right() - 60, card.center().y())
                                                : card.topLeft() + QPoint(38, card.height() / 2);
        // The id is read before the click, because the click changes the current screen.
        const QString id = JsonText::of(list->invoiceOfCard(0), "invID_SID");
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, at);
        if (picker) {
            auto *screen = qobject_cast<AddInvoiceItems *>(nav.current());
            QVERIFY(screen);
            QCOMPARE(screen->invID_SID(), id);
        } else {
            auto *screen = qobject_cast<ViewInvoiceDetails *>(nav.current());
            QVERIFY(screen);
            QCOMPARE(screen->invID_SID(), id);
        }
        // A depth of 2 means the screen was pushed on top of the home page.
        QCOMPARE(nav.depth(), 2);
    }

    void customerChipsFilterTheCards()
    {
        Navigator &nav = *window;
        ListInvoices *list = openTab(nav, 1);
        QVERIFY(list);
        ChipRow *chips = list->chips();
        QCOMPARE(chips->selected(), 0); // lit, while every invoice shows
        const int all = list->cards()->count();
        QVERIFY(all > 1);
        // The strip is exactly one chip high.
        QCOMPARE(chips->chipRect(0).height(), 38);
        QCOMPARE(chips->viewport()->height(), 38);

        // The last card's customer is used, and the filtered count must drop below all, so the
        // test needs invoices from more than one customer.
        const QString custId = JsonText::of(list->invoiceOfCard(all - 1), "custId_SID");
        const int chip = chipOf(list, custId);
        QVERIFY(chip >= 0);
        // showChip brings the chip into view first, because the click goes to the center of its
        // rect in the viewport.
        chips->showChip(chip);
        QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, chips->chipRect(chip).center());
        QCOMPARE(chips->selected(), chip);
        QVERIFY(list->cards()->count() >= 1);
        QVERIFY(list->cards()->count() < all);
        for (int r = 0; r < list->cards()->count(); ++r)
            QCOMPARE(JsonText::of(list->invoiceOfCard(r), "custId_SID"), custId);
    }

    // Back from Invoice Details finds the list as it was: same page, same chip, same cards.
    void backFromDetailsFindsTheListAsItWas()
    {
        Navigator &nav = *window;
        ListInvoices *list = openTab(nav, 1);
        QVERIFY(list);
        QWidget *home = nav.current();
        // Request count before the round trip. An equal count afterwards means the list was not
        // fetched again.
        const auto loads = fx.server().requests("invoices/getInvoices.php").size();
        const QString custId = JsonText::of(list->invoiceOfCard(0), "custId_SID");
        const int chip = chipOf(list, custId);
        QVERIFY(chip >= 0);
        list->chips()->showChip(chip);
        // The scroll position is taken after showChip, so the check after Back compares the
        // position the click was made at.
        const int scrolled = list->chips()->horizontalScrollBar()->value();
        QTest::mouseClick(list->chips()->viewport(), Qt::LeftButton, {}, list->chips()->chipRect(chip).center());
        const int cards = list->cards()->count();
        const QString opened = JsonText::of(list->invoiceOfCard(cards - 1), "invID_SID");
        // Scrolling to the bottom brings the last card into the viewport before its rect is
        // clicked.
        list->cards()->scrollToBottom();
        QTest::mouseClick(list->cards()->viewport(), Qt::LeftButton, {}, list->cards()->cardRect(cards - 1).center());
        auto *details = qobject_cast<ViewInvoiceDetails *>(nav.current());
        QVERIFY(details);
        QCOMPARE(details->invID_SID(), opened);
        // The back arrow is checked only once the details have loaded.
        QTRY_VERIFY(!details->loader()->isLoading());
        QVERIFY(details->backArrow() && details->backArrow()->isVisible());

        QTest::mouseClick(details->backArrow(), Qt::LeftButton);
        // Back returns to the same home widget, not a new one, still showing the same list page on
        // tab 1.
        QCOMPARE(nav.current(), home);
        QCOMPARE(qobject_cast<InvoicesHomePage *>(home)->currentPage(), list);
        QCOMPARE(qobject_cast<InvoicesHomePage *>(home)->tabBar()->currentIndex(), 1);
        QVERIFY(list->isVisible());
        QCOMPARE(list->chips()->selected(), chip);
        QCOMPARE(list->chips()->horizontalScrollBar()->value(), scrolled);
        QCOMPARE(list->cards()->count(), cards);
        QCOMPARE(fx.server().requests("invoices/getInvoices.php").size(), loads); // not loaded again
    }
};

QTEST_MAIN(TestInvoiceLists)
#include "tst_InvoiceLists.moc"
