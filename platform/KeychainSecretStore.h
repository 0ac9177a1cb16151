#pragma once

#include "SecretStore.h"

#include <QHash>
#include <QString>
#include <memory>

// The operating system's credential store through QtKeychain. open() gives
// nothing where no credential service is running (a headless box), so the
// caller can keep its secrets elsewhere.
class KeychainSecretStore : public SecretStore
{
public:
    struct Opened
    {
        std::unique_ptr<KeychainSecretStore> store;
        QHash<QString, QString> values; // what the service already held
    };

    // Reads `keys` once, waiting at most timeoutMs; call before any window shows.
    static Opened open(const QString &service, const QStringList &keys, int timeoutMs = 5000);
    ~KeychainSecretStore() override;

    std::optional<QString> load(const QString &key) override;
    void store(const QString &key, const QString &value) override;
    void erase(const QString &key) override;

private:
    explicit KeychainSecretStore(QString service) : m_service(std::move(service)) {}
    void track(class QObject *job);

    QString m_service;
    QHash<QString, QString> m_values;
    std::shared_ptr<int> m_pending = std::make_shared<int>(0);
};
