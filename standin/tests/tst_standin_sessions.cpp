// The session rules on every registered script, generated from the script
// registry: no token, a wrong token, another user's token, another device,
// an account the user is not in, and ids of another account. A refused
// request changes no data and carries nothing back; another account's id is
// answered exactly like an id that does not exist. A script added later is
// covered without a line here (its id fields come from its declaration).

#include "StandinProcess.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

using Fields = StandinProcess::Fields;
using Field = QPair<QString, QString>;

namespace {

// Flags a script answers a refusal with, and the texts that may go with them.
const QStringList refusalFlags = {"status", "result", "success", "DriverStatus"};
const QStringList refusalTexts = {"message", "error"};

// Empty when `o` is a refusal that carries nothing back.
QString notARefusal(const QJsonObject &o)
{
    if (o.isEmpty())
        return QStringLiteral("no JSON object came back");
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (refusalFlags.contains(it.key())) {
            // The roster scripts give their reason as a `result` text.
            const bool reason = it.key() == QLatin1String("result") && it.value().isString();
            if (it.value() != QJsonValue(false) && it.value() != QJsonValue("fail") && !reason)
                return QStringLiteral("%1 is %2").arg(it.key(), QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)));
        } else if (!refusalTexts.contains(it.key())) {
            return QStringLiteral("it carries %1").arg(it.key());
        }
    }
    return {};
}

} // namespace

class TestStandinSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyScript_data();
    void everyScript();

private:
    struct Script
    {
        QString access;
        Fields ids;        // of account 1001
        Fields foreignIds; // of account 1002
        Fields absentIds;  // of no account
        QStringList missing;
    };
    QString digest() { return QJsonDocument::fromJson(m_server.get(m_server.hostRoot() + "__control/digest").body).object().value("digest").toString(); }
    QMap<QString, Script> scripts();

    StandinProcess m_server;
    QPair<QString, QString> m_demo;      // in 1001 and 1002
    QPair<QString, QString> m_crew;      // another user, same device
    QPair<QString, QString> m_warehouse; // in 1001 only
    QMap<QString, Script> m_scripts;
    QMap<QString, QByteArray> m_noTokenReply;
};

QMap<QString, TestStandinSessions::Script> TestStandinSessions::scripts()
{
    QMap<QString, Script> out;
    auto read = [&](const QString &accNum, bool foreign) {
        const QJsonArray list = QJsonDocument::fromJson(m_server.get(m_server.hostRoot() + "__control/scripts?accNum=" + accNum).body)
                                    .object().value("scripts").toArray();
        for (const QJsonValue &v : list) {
            const QJsonObject o = v.toObject();
            Script &s = out[o.value("script").toString()];
            s.access = o.value("access").toString();
            static const QRegularExpression placeholder(QStringLiteral(R"(\{\w+\.\w+\})"));
            for (const QJsonValue &v : o.value("ids").toArray()) {
                const QJsonArray f = v.toArray();
                (foreign ? s.foreignIds : s.ids).append({f.at(0).toString(), f.at(1).toString()});
                if (foreign)
                    s.absentIds.append({f.at(0).toString(), f.at(2).toString().replace(placeholder, "987654321")});
            }
            for (const QJsonValue &m : o.value("missing").toArray())
                s.missing << accNum + ": " + m.toString();
        }
    };
    read("1001", false);
    read("1002", true);
    return out;
}

void TestStandinSessions::initTestCase()
{
    QVERIFY(m_server.start());
    m_demo = m_server.signIn("demo@dovrelant.test");
    m_crew = m_server.signIn("crew@dovrelant.test");
    m_warehouse = m_server.signIn("warehouse@dovrelant.test");
    QVERIFY(!m_demo.second.isEmpty() && !m_crew.second.isEmpty() && !m_warehouse.second.isEmpty());
    m_scripts = scripts();
    QVERIFY(m_scripts.size() > 20);
}

void TestStandinSessions::everyScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("check"); // "refused", "like absent ids", "heard"
    for (auto it = m_scripts.cbegin(); it != m_scripts.cend(); ++it) {
        const QString &script = it.key();
        const Script &s = it.value();
        if (s.access == QLatin1String("open"))
            continue;
        const bool account = s.access == QLatin1String("account");
        auto request = [&](const QPair<QString, QString> &who, const QString &token, const QString &udid,
                           const QString &accNum, const Fields &ids, bool withToken = true) {
            Fields f{{"userNum", who.first}, {"accNum", accNum}};
            if (withToken)
                f << Field("token", token);
            f << Field("udid", udid) << Field("action", "1");
            return f + ids;
        };
        auto row = [&](const char *variant, const Fields &fields, const char *check) {
            QTest::addRow("%s | %s", qPrintable(script), variant) << script << fields << QString::fromLatin1(check);
        };
        row("no token", request(m_demo, {}, "test-udid", "1001", s.ids, false), "refused");
        row("wrong token", request(m_demo, QString(64, u'a'), "test-udid", "1001", s.ids), "refused");
        row("another user's token", request(m_demo, m_crew.second, "test-udid", "1001", s.ids), "refused");
        row("another device", request(m_demo, m_demo.second, "other-udid", "1001", s.ids), "refused");
        if (account) {
            row("an account not the user's", request(m_warehouse, m_warehouse.second, "test-udid", "1002", s.foreignIds),
                "refused");
            if (!s.ids.isEmpty())
                row("ids of another account", request(m_demo, m_demo.second, "test-udid", "1001", s.foreignIds),
                    "like absent ids");
        }
        // Last: the same request signed in is answered otherwise, so the
        // refusals above came from the session check.
        row("signed in", request(m_demo, m_demo.second, "test-udid", "1001", s.ids), "heard");
    }
}

void TestStandinSessions::everyScript()
{
    QFETCH(QString, script);
    QFETCH(Fields, fields);
    QFETCH(QString, check);
    const Script &s = m_scripts[script];
    QVERIFY2(s.missing.isEmpty(), qPrintable("the demo data has no record for " + s.missing.join(", ")));
    const QString before = digest();
    const auto r = m_server.postRaw(m_server.apiBase() + script, fields);
    const QJsonObject o = QJsonDocument::fromJson(r.body).object();
    if (check == QLatin1String("heard")) {
        QVERIFY2(r.body != m_noTokenReply.value(script),
                 qPrintable("signed in or not, the script answers " + QString::fromUtf8(r.body.left(200))));
        return;
    }
    QCOMPARE(r.status, 200);
    QVERIFY2(digest() == before, "the request changed data");
    if (check == QLatin1String("refused")) {
        const QString why = notARefusal(o);
        QVERIFY2(why.isEmpty(), qPrintable(why + ": " + QString::fromUtf8(r.body.left(300))));
        if (QByteArray(QTest::currentDataTag()).endsWith("| no token"))
            m_noTokenReply[script] = r.body;
        return;
    }
    // Another account's ids: answered exactly as ids of no account.
    Fields absent = fields.mid(0, 5) + s.absentIds;
    const auto missing = m_server.postRaw(m_server.apiBase() + script, absent);
    QCOMPARE(r.body, missing.body);
    QVERIFY2(digest() == before, "the request with absent ids changed data");
}

QTEST_GUILESS_MAIN(TestStandinSessions)
#include "tst_standin_sessions.moc"
