#include "AppServices.h"
#include "DebugLog.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "SYNC/customSync.h"
#include "SYNC/downloadDataClass.h"
#include "StandinProcess.h"
#include "TestServices.h"
#include "functions/BoxAccess.h"
#include "functions/clearStorge.h"

#include "vessa/vessa.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {
const QString box = QStringLiteral("DovrelantBox");
// Every key a full download may write; the sentinel helpers and the discard test all walk this
// same list.
const QStringList allKeys = {"TaxRegions", "TaxRegionsData", "salesCount", "RecPayCount", "PendingPayCount", "invCount",
                             "purchaseCount", "items", "vendorList", "customers", "catList", "varieties"};

// Holds one callback result; Failed is only the default until the callback assigns a value.
struct Done
{
    bool completed = false;
    SyncOutcome outcome = SyncOutcome::Failed;
};

void seedSentinels()
{
    // Each key gets "old " plus its own name, so a surviving value can only be that key's
    // sentinel.
    for (const QString &key : allKeys)
        BoxAccess::put(box, key, QJsonValue(QStringLiteral("old ") + key));
}

bool untouched()
{
    for (const QString &key : allKeys)
        if (BoxAccess::get(box, key) != std::optional<QJsonValue>(QJsonValue(QStringLiteral("old ") + key)))
            return false;
    return true;
}
} // namespace

class TestReferenceDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    StandinProcess m_server;
    std::unique_ptr<TestServices> m_env;
    QString m_userNum, m_token;
    const QString m_accNum = QStringLiteral("1001");

    // Waits up to waitMs for the callback and returns no value if it never came. ctx lives only
    // until this returns, and the departed-caller test shows that a callback whose context is gone
    // is not called, so the by-reference write to got cannot outlive got.
    std::optional<Done> download(int waitMs = 10000)
    {
        std::optional<Done> got;
        QObject ctx;
        downloadDataClass().downloadDataFromServer(m_accNum, m_userNum, m_token, &ctx,
                                                   [&](bool ok, SyncOutcome o) { got = Done{ok, o}; });
        (void)QTest::qWaitFor([&] { return got.has_value(); }, waitMs);
        return got;
    }

private slots:
    void initTestCase()
    {
        vessa::Vessa().init(m_home.path().toStdString());
        QVERIFY(m_server.start());
        m_env = std::make_unique<TestServices>(m_server.hostRoot());
        // The expected request fields below carry udid test-udid, so this preference is set before
        // any download.
        services().preferences().setString(PrefKeys::userUDID, QStringLiteral("test-udid"));
        std::tie(m_userNum, m_token) = m_server.signIn(QStringLiteral("demo@dovrelant.test"));
        QVERIFY(!m_token.isEmpty());
        // Registering the token as a secret is what the store test relies on when it checks that
        // no log line contains it.
        DebugLog::addSecret(m_token);
        bool open = false;
        QObject ctx;
        // The box must be open before any test reads or writes it, so setup waits for the open
        // callback.
        BoxAccess::open(box, &ctx, [&] { open = true; }, {});
        QTRY_VERIFY(open);
    }

    void init()
    {
        QVERIFY(m_server.reset());
        DebugLog::clearRecent();
        // The time-out row lowers this value, so each test starts again from the same one.
        services().settings().dataTimeoutMs = 344000;
    }

    void storesEveryKeyInOrderOfTheFields()
    {
        seedSentinels();
        const auto done = download();
        QVERIFY(done);
        QVERIFY(done->completed);
        QCOMPARE(done->outcome, SyncOutcome::Stored);
        // Lists are stored as JSON arrays, while the figures checked below are stored as strings.
        for (const char *list : {"TaxRegions", "TaxRegionsData", "items", "vendorList", "customers", "catList", "varieties"})
            QVERIFY2(BoxAccess::get(box, list)->isArray(), list);
        // The full counts from the unfaulted reply must come through, with nothing dropped.
        QCOMPARE(BoxAccess::listLength(box, "varieties"), std::optional<qsizetype>(3000));
        QCOMPARE(BoxAccess::listLength(box, "vendorList"), std::optional<qsizetype>(40));
        for (const char *figure : {"salesCount", "RecPayCount", "PendingPayCount", "invCount", "purchaseCount"})
            QVERIFY2(BoxAccess::get(box, figure)->isString(), figure);
        QVERIFY(DebugLog::recentLines().contains("SYNC DONE WITH REGIONS AND DATA"));
        const auto sent = m_server.requests("downloadAllData.php");
        // Exactly one request per download, and the server records the token only in redacted
        // form.
        QCOMPARE(sent.size(), 1);
        const StandinProcess::Fields expected = {{"userNum", m_userNum},
                                                 {"accNum", m_accNum},
                                                 {"token", StandinProcess::redactedToken},
                                                 {"action", "1"},
                                                 {"udid", "test-udid"},
                                                 {"type", "0"}};
        QCOMPARE(sent.first(), expected);
        for (const QString &line : DebugLog::recentLines())
            QVERIFY(!line.contains(m_token));
    }

    void missingFigureIsStoredAsNull()
    {
        QVERIFY(m_server.setFault("downloadAllData.php", {{"removeKey", "salesCount"}}));
        const auto done = download();
        QVERIFY(done && done->outcome == SyncOutcome::Stored);
        // A missing figure is stored as the text null instead of being left out. A missing list
        // such as taxRegionsData instead fails the whole download.
        QCOMPARE(BoxAccess::get(box, "salesCount"), std::optional<QJsonValue>(QStringLiteral("null")));
    }

    void failuresStoreNothing_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("logged");
        // Refused rows are replies the server sent on purpose and log nothing. Failed rows are
        // broken, mistyped, missing or late replies, and each logs an ERROR line.
        QTest::newRow("HTTP 503") << "status" << "503" << int(SyncOutcome::Refused) << false;
        QTest::newRow("status false") << "setKey:status" << "false" << int(SyncOutcome::Refused) << false;
        QTest::newRow("not JSON") << "body" << "not json" << int(SyncOutcome::Failed) << true;
        QTest::newRow("status not a boolean") << "setKey:status" << "\"true\"" << int(SyncOutcome::Failed) << true;
        QTest::newRow("no taxRegionsData") << "removeKey" << "taxRegionsData" << int(SyncOutcome::Failed) << true;
        QTest::newRow("catList a text") << "setKey:catList" << "\"x\"" << int(SyncOutcome::Failed) << true;
        QTest::newRow("varatiesData an object") << "setKey:varatiesData" << "{}" << int(SyncOutcome::Failed) << true;
        QTest::newRow("time-out") << "hang" << "1" << int(SyncOutcome::Failed) << true;
    }

    void failuresStoreNothing()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        QFETCH(int, outcome);
        QFETCH(bool, logged);
        QMap<QString, QString> fault;
        // A "setKey:catList" option becomes setKey=catList plus the value; mid(7) skips the seven
        // characters of "setKey:".
        if (option.startsWith("setKey:")) {
            fault = {{"setKey", option.mid(7)}, {"value", value}};
        } else {
            fault = {{option, value}};
            // Lowering the time-out to 300 ms lets the hanging reply fail quickly instead of
            // waiting out the usual limit.
            if (option == "hang")
                services().settings().dataTimeoutMs = 300;
        }
        QVERIFY(m_server.setFault("downloadAllData.php", fault));
        seedSentinels();
        const auto done = download();
        QVERIFY(done);
        QVERIFY(done->completed); // callers go on either way
        QCOMPARE(int(done->outcome), outcome);
        // Whatever the fault, no sentinel is replaced: a failed download writes nothing at all.
        QVERIFY(untouched());
        const QStringList lines = DebugLog::recentLines();
        QVERIFY(!lines.contains("SYNC DONE WITH REGIONS AND DATA"));
        QCOMPARE(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith("ERROR"); }), logged);
        if (outcome == int(SyncOutcome::Refused))
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n'))); // a refusal writes no line at all
    }

    // One byte that is not UTF-8 in one name costs that character, not the
    // download: everything is stored, the byte replaced.
    void aBadByteIsReplacedAndEverythingStored()
    {
        // The fault inserts the given bytes into the reply right after a "name":" opening.
        QVERIFY(m_server.setFault("downloadAllData.php", {{"insertBase64", "/w=="}, {"after", "\"name\":\""}}));
        seedSentinels();
        const auto done = download();
        QVERIFY(done && done->completed);
        QCOMPARE(done->outcome, SyncOutcome::Stored);
        QVERIFY(!untouched());
        // Lists are serialised back to JSON and strings are taken as UTF-8, then the replacement
        // sequence is counted across every key; exactly one must be found.
        int replaced = 0;
        for (const QString &key : allKeys) {
            const QJsonValue v = BoxAccess::get(box, key).value_or(QJsonValue());
            const QByteArray text = v.isArray() ? QJsonDocument(v.toArray()).toJson() : v.toString().toUtf8();
            replaced += int(text.count("\xEF\xBF\xBD"));
        }
        QCOMPARE(replaced, 1);
        // The full variety count shows that the damaged name cost no record.
        QCOMPARE(BoxAccess::listLength(box, "varieties"), std::optional<qsizetype>(3000));
    }

    void noServerIsAFailure()
    {
        // m_env is released before the dead services are built and rebuilt after they go out of
        // scope, so the two never exist at the same time.
        m_env.reset();
        std::optional<Done> done;
        {
            TestServices dead(QStringLiteral("http://127.0.0.1:1/"));
            seedSentinels();
            done = download();
        }
        m_env = std::make_unique<TestServices>(m_server.hostRoot());
        QVERIFY(done && done->completed);
        QCOMPARE(done->outcome, SyncOutcome::Failed);
        QVERIFY(untouched());
        // The UDID preference is set again so later tests still send the expected udid.
        services().preferences().setString(PrefKeys::userUDID, QStringLiteral("test-udid"));
    }

    void productRefreshRewritesVarietiesAlone()
    {
        seedSentinels();
        std::optional<Done> got;
        QObject ctx;
        // The variety refresh on its own must store varieties and leave the customers sentinel in
        // place.
        customSync().SyncVaratiesServer(m_accNum, m_userNum, m_token, &ctx,
                                        [&](bool ok, SyncOutcome o) { got = Done{ok, o}; });
        QTRY_VERIFY(got.has_value());
        QCOMPARE(got->outcome, SyncOutcome::Stored);
        QCOMPARE(BoxAccess::listLength(box, "varieties"), std::optional<qsizetype>(3000));
        QCOMPARE(BoxAccess::get(box, "customers"), std::optional<QJsonValue>(QStringLiteral("old customers")));

        // A text varatiesData makes the refresh fail. varieties is first set to a known value so
        // the check can see that it is kept.
        QVERIFY(m_server.setFault("customSync/syncvaraties.php", {{"setKey", "varatiesData"}, {"value", "\"x\""}}));
        BoxAccess::put(box, "varieties", QJsonValue(QStringLiteral("old varieties")));
        got.reset();
        customSync().SyncVaratiesServer(m_accNum, m_userNum, m_token, &ctx,
                                        [&](bool ok, SyncOutcome o) { got = Done{ok, o}; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->completed);
        QCOMPARE(got->outcome, SyncOutcome::Failed);
        QCOMPARE(BoxAccess::get(box, "varieties"), std::optional<QJsonValue>(QStringLiteral("old varieties")));
    }

    // The screen that asked goes before the reply lands: it hears nothing, but
    // the box is filled all the same.
    void aDepartedCallerHearsNothingButTheBoxIsFilled()
    {
        seedSentinels();
        // The 300 ms delay holds the reply back until the ctx below has been destroyed.
        QVERIFY(m_server.setFault("downloadAllData.php", {{"delayMs", "300"}}));
        bool heard = false;
        {
            QObject ctx;
            downloadDataClass().downloadDataFromServer(m_accNum, m_userNum, m_token, &ctx,
                                                       [&](bool, SyncOutcome) { heard = true; });
        }
        // The box is filled even though no caller remains; waiting on items shows that the store
        // ran.
        QTRY_VERIFY_WITH_TIMEOUT(BoxAccess::listLength(box, "items").value_or(0) > 0, 10000);
        QVERIFY(BoxAccess::listLength(box, "customers").value_or(0) > 0);
        QVERIFY(!heard);
        QVERIFY(DebugLog::recentLines().contains("SYNC DONE WITH REGIONS AND DATA"));
    }

    // Leaving the account while the reply is on its way: it is not stored over
    // the emptied box.
    void aReplyForAnAccountLeftIsNotStored()
    {
        seedSentinels();
        QVERIFY(m_server.setFault("downloadAllData.php", {{"delayMs", "1000"}}));
        std::optional<Done> got;
        QObject ctx;
        // Counting earlier requests lets the test wait until this request has actually reached the
        // server.
        const qsizetype asked = m_server.requests("downloadAllData.php").size();
        downloadDataClass().downloadDataFromServer(m_accNum, m_userNum, m_token, &ctx,
                                                   [&](bool ok, SyncOutcome o) { got = Done{ok, o}; });
        QTRY_COMPARE(m_server.requests("downloadAllData.php").size(), asked + 1);
        QVERIFY(!got);
        // The clear happens while the reply is held back for 1000 ms, so the reply must then be
        // reported as Discarded.
        clearStorge::dataClear();
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 10000);
        QVERIFY(got->completed);
        QCOMPARE(got->outcome, SyncOutcome::Discarded);
        // A short wait gives any late write a chance to show before the keys are checked.
        QTest::qWait(100);
        for (const QString &key : allKeys)
            QVERIFY2(!BoxAccess::get(box, key).has_value(), qPrintable(key));
        QVERIFY(!DebugLog::recentLines().contains("SYNC DONE WITH REGIONS AND DATA"));

        // A download sent after that is stored again.
        m_server.reset();
        // With the delay fault reset, the next download stores normally, so the discard did not
        // carry over.
        const auto next = download();
        QVERIFY(next && next->outcome == SyncOutcome::Stored);
    }
};

QTEST_MAIN(TestReferenceDownload)
#include "tst_ReferenceDownload.moc"
