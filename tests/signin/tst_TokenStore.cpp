/*
 * Checks that a Preferences given a SecretStore for PrefKeys::token keeps that key out of its JSON
 * file and in the store, while other keys stay in the file. VaultStore wraps a Vault that each
 * test owns, so the stored values outlive every Preferences built over it and act as the
 * credential store across a simulated restart. Other tests check that opening with a store moves a
 * token found in an older file into it, that remove and clear also reach the store, and that
 * without a store the token stays in the file. Each test starts without a file because init
 * deletes it first.
 */
#include "PrefKeys.h"
#include "Preferences.h"
#include "SecretStore.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// Stands in for the system credential store; outlives the Preferences.
struct Vault
{
    // Declared in each test before openWith, so it outlives the Preferences objects and
    // VaultStores that refer to it.
    QHash<QString, QString> values;
};

class VaultStore : public SecretStore
{
public:
    explicit VaultStore(Vault &vault) : m_vault(vault) {}
    // Tells an absent key (nullopt) from a stored empty string; value() alone would return an
    // empty QString for both.
    std::optional<QString> load(const QString &key) override
    {
        if (!m_vault.values.contains(key))
            return std::nullopt;
        return m_vault.values.value(key);
    }
    void store(const QString &key, const QString &value) override { m_vault.values.insert(key, value); }
    void erase(const QString &key) override { m_vault.values.remove(key); }

private:
    // Not owned: the Vault must outlive this store.
    Vault &m_vault;
};

QByteArray fileText(const QString &path)
{
    QFile f(path);
    // A missing file reads as empty, so a "does not contain" check would pass there trivially; the
    // tests pair it with a positive check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestTokenStore : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path() const { return dir.path() + "/prefs.json"; }

    // Only PrefKeys::token goes to the store; every other key is written to prefs.json.
    std::unique_ptr<Preferences> openWith(Vault &vault)
    {
        auto p = std::make_unique<Preferences>(path());
        p->useSecretStore(std::make_unique<VaultStore>(vault), {PrefKeys::token});
        return p;
    }

private slots:
    // Runs before each test function; the QTemporaryDir is shared by all of them, so this keeps
    // one test's file from leaking into the next.
    void init() { QFile::remove(path()); }

    void tokenLivesInTheCredentialStoreOnly()
    {
        Vault vault;
        {
            // The inner scope destroys this Preferences before the file and the vault are
            // inspected.
            auto p = openWith(vault);
            QVERIFY(p->setString(PrefKeys::token, "tok-123"));
            QVERIFY(p->setInt(PrefKeys::login, 200));
            QCOMPARE(p->getString(PrefKeys::token), std::optional<QString>("tok-123"));
        }
        // The token text must appear nowhere in the file, while the non-secret login key must be
        // there.
        QVERIFY(!fileText(path()).contains("tok-123"));
        QVERIFY(fileText(path()).contains("login"));
        QCOMPARE(vault.values.value(PrefKeys::token), QStringLiteral("tok-123"));
        // Read back after a restart through the same API.
        auto p = openWith(vault);
        // The "NULL" fallback would come back if the reopened Preferences could not find the token
        // in the vault.
        QCOMPARE(p->stringOr(PrefKeys::token, "NULL"), QStringLiteral("tok-123"));
        QCOMPARE(p->getInt(PrefKeys::login), std::optional<int>(200));
    }

    void tokenInAnOlderFileMovesOver()
    {
        {
            // Without a store, the token is written into the file, as an older file would hold it.
            Preferences plain(path());
            plain.setString(PrefKeys::token, "old-token");
            plain.setString(PrefKeys::userNum, "7");
        }
        Vault vault;
        // Opening with the store must move the token into the vault and rewrite the file without
        // it, while userNum stays readable.
        auto p = openWith(vault);
        QCOMPARE(vault.values.value(PrefKeys::token), QStringLiteral("old-token"));
        QVERIFY(!fileText(path()).contains("old-token"));
        QCOMPARE(p->getString(PrefKeys::token), std::optional<QString>("old-token"));
        QCOMPARE(p->getString(PrefKeys::userNum), std::optional<QString>("7"));
    }

    void removeAndClearReachTheCredentialStore()
    {
        Vault vault;
        auto p = openWith(vault);
        p->setString(PrefKeys::token, "t1");
        // remove must succeed and also erase the key from the vault, after which reads fall back
        // to the default.
        QVERIFY(p->remove(PrefKeys::token));
        QVERIFY(!vault.values.contains(PrefKeys::token));
        QCOMPARE(p->stringOr(PrefKeys::token, "NULL"), QStringLiteral("NULL"));
        p->setString(PrefKeys::token, "t2");
        QVERIFY(p->clear());
        // Token was the only key routed to the store, so after clear the vault must be empty.
        QVERIFY(vault.values.isEmpty());
        QVERIFY(!openWith(vault)->contains(PrefKeys::token));
    }

    void withoutACredentialStoreTheFileKeepsIt()
    {
        {
            Preferences p(path());
            p.setString(PrefKeys::token, "file-token");
        }
        QCOMPARE(Preferences(path()).getString(PrefKeys::token), std::optional<QString>("file-token"));
        const auto perms = QFile::permissions(path());
        // The file must carry no read permission for the group or for others.
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    }
};

QTEST_MAIN(TestTokenStore)
#include "tst_TokenStore.moc"
