/*
 * Checks Preferences, a typed key-value store kept in a file at the path it is given, and
 * DeviceId, which derives a stable id from a machine id. Each test works in a fresh temporary
 * folder. Opening a new Preferences on the same path shows what reached the file rather than what
 * one object holds in memory. Setters report success as a bool, and getters return an empty
 * optional for a missing key or a value stored as another type.
 */
#include "DeviceId.h"
#include "Preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    void typedValuesSurviveAReopen()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/p.json";
        {
            // Scoped so this object is gone before the next one opens the same path.
            Preferences p(path);
            QVERIFY(p.setInt("login", 100));
            QVERIFY(p.setString("pref_userNum", "42"));
            QVERIFY(p.setBool("settings_Enable_Alerts", true));
        }
        Preferences p(path);
        QCOMPARE(p.getInt("login"), std::optional<int>(100));
        QCOMPARE(p.getString("pref_userNum"), std::optional<QString>("42"));
        QCOMPARE(p.getBool("settings_Enable_Alerts"), std::optional<bool>(true));
        // A value of another type reads as absent.
        QVERIFY(!p.getString("login"));
        // stringOr gives the fallback for a key that was never set.
        QCOMPARE(p.stringOr("pref_token", "NULL"), QStringLiteral("NULL"));
        QVERIFY(p.remove("login"));
        // A fresh object on the path shows the removal was written to the file.
        QVERIFY(!Preferences(path).getInt("login"));
        QVERIFY(p.clear());
        QVERIFY(!Preferences(path).contains("pref_userNum"));
    }

    void fileIsOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/p.json";
        Preferences p(path);
        // Writing a secret creates the file; only owner bits may be set on it.
        p.setString("pref_token", "secret");
        const auto perms = QFile::permissions(path);
        QVERIFY(perms & QFileDevice::ReadOwner);
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    }

    void damagedFileStartsEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/p.json";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Unparseable content does not make opening fail: the store starts empty and the next
        // write replaces the file.
        f.write("{not json");
        f.close();
        Preferences p(path);
        QVERIFY(!p.contains("login"));
        QVERIFY(p.setInt("login", 200));
        QCOMPARE(Preferences(path).getInt("login"), std::optional<int>(200));
    }

    void deviceIdIsStableAndHidesTheMachineId()
    {
        QTemporaryDir dir;
        const QString fallback = dir.path() + "/device-id";
        // The same machine id always gives the same result, the result does not carry the raw id
        // text, and another machine id gives another result.
        const QString a = DeviceId::readWith("machine-123", fallback);
        QCOMPARE(DeviceId::readWith("machine-123", fallback), a);
        QVERIFY(!a.contains("machine"));
        QVERIFY(DeviceId::readWith("machine-456", fallback) != a);
        // Without a machine id a generated one is kept.
        const QString made = DeviceId::readWith("", fallback);
        QCOMPARE(DeviceId::readWith("", fallback), made);
        // The generated id has 32 characters and is read back unchanged on the next call with the
        // same fallback path.
        QCOMPARE(made.size(), 32);
    }
};

QTEST_MAIN(TestPreferences)
#include "tst_Preferences.moc"
