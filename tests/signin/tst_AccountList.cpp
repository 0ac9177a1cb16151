/*
 * Checks that the account selector copes with one user who holds 3000 accounts. A local
 * TinyHttpServer answers the account list first and then serves a PNG body, so counting GET
 * requests counts logo fetches. The AccountList inside the selector draws the accounts as cards
 * instead of building a widget for each one. The test scrolls every card into view, expects
 * exactly one fetch per distinct logo name, and taps the last card to check which account the
 * accountTapped signal carries. A token is stored in the preferences before the selector is shown.
 */
#include "PrefKeys.h"
#include "Preferences.h"
#include "TestServices.h"
#include "TinyHttpServer.h"
#include "screens/macOs/extra_screens/AccountList.h"
#include "screens/macOs/extra_screens/AccountSelector.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// A user in thousands of accounts: the selector shows them at once, as
// painted cards, and fetches each distinct logo once.
class TestAccountList : public QObject
{
    Q_OBJECT

private slots:
    void thousandsOfAccountsShareTheirLogos()
    {
        // Logo names alternate by the parity of i, so 3000 rows name only two images. Account
        // numbers run from 5000 to 7999, and every row except the first gets a leading comma.
        constexpr int accounts = 3000;
        QByteArray rows;
        for (int i = 0; i < accounts; ++i)
            rows += (i ? "," : "") + QByteArray("{\"Name\":\"Cellar ") + QByteArray::number(i)
                    + "\",\"accNum\":\"" + QByteArray::number(5000 + i) + "\",\"accountLevel\":\"3\",\"addr\":\"" +
                    QByteArray::number(i) + " Vine Street\",\"companyLogo\":\"" + (i % 2 ? "b.png" : "a.png") + "\"}";
        TinyHttpServer server;
        TinyHttpServer::Answer list;
        list.body = "{\"status\":true,\"accData\":[" + rows + "]}";
        // The queued answer carries the account list. The default answer is a PNG for the logo
        // requests that follow it.
        server.queue << list;
        server.answer.contentType = "image/png";
        server.answer.body = TinyHttpServer::png();
        TestServices env(server.root());
        env.services().preferences().setString(PrefKeys::token, QStringLiteral("tok-1"));

        AccountSelector selector;
        selector.resize(1280, 800);
        selector.show();
        QTRY_VERIFY(selector.findChild<AccountList *>());
        auto *cards = selector.findChild<AccountList *>();
        QCOMPARE(cards->count(), accounts);
        QVERIFY(selector.findChildren<QLabel *>().size() < 10); // no widget per account
        // The first card must be at least 60 pixels tall, nearly as wide as the 1280-wide window,
        // and fully inside the viewport.
        const QRect first = cards->cardRect(0);
        QVERIFY(first.height() >= 60 && first.width() > 1000);
        QVERIFY(cards->viewport()->rect().contains(first));

        // Every card is painted on the way down; two logos, two fetches.
        for (int v = 0; v <= cards->verticalScrollBar()->maximum(); v += cards->viewport()->height()) {
            // repaint() draws at once instead of scheduling a paint, so the cards at each scroll
            // step are painted before the next step.
            cards->verticalScrollBar()->setValue(v);
            cards->viewport()->repaint();
        }
        // Stepping by viewport heights can stop short of the maximum, so the bottom is painted on
        // its own as well.
        cards->scrollToBottom();
        cards->viewport()->repaint();
        auto gets = [&] {
            QStringList paths;
            for (const auto &r : server.requests)
                if (r.method == "GET")
                    paths << QString::fromUtf8(r.path);
            return paths;
        };
        QTRY_COMPARE(gets().size(), 2);
        // Waiting 100 ms after two fetches and counting again shows that no late duplicate fetch
        // arrives.
        QTest::qWait(100);
        QCOMPARE(gets().size(), 2);
        QVERIFY(gets().contains("/IMGDATA/COMPANY/a.png") && gets().contains("/IMGDATA/COMPANY/b.png"));

        QSignalSpy tapped(cards, &AccountList::accountTapped);
        // After scrolling to the bottom, index 2999 must be on screen. Its account number is 5000
        // + 2999 = 7999, and the test reads it from the JSON object the signal emits.
        const QRect last = cards->cardRect(accounts - 1);
        QVERIFY(cards->viewport()->rect().intersects(last));
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, last.center());
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.at(0).at(0).toJsonObject().value("accNum").toString(), QStringLiteral("7999"));
    }
};

QTEST_MAIN(TestAccountList)
#include "tst_AccountList.moc"
