#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class SecretStore;

// Persistent key-value preferences (strings, integers, booleans). Every change
// is written to disk before the call returns, so a write followed by a crash
// is never lost. The file is readable by its owner only: it holds the
// sign-in state.
class Preferences
{
public:
    explicit Preferences(QString filePath);
    ~Preferences();

    // From now on `keys` live in `store`, not in the file; a value the file
    // still holds moves over. The API is unchanged for callers.
    void useSecretStore(std::unique_ptr<SecretStore> store, const QStringList &keys);
    bool keepsInSecretStore(const QString &key) const;

    std::optional<QString> getString(const QString &key) const;
    std::optional<int> getInt(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    bool contains(const QString &key) const;

    // The text stored under key, or fallback when absent or not a text.
    QString stringOr(const QString &key, const QString &fallback) const;

    bool setString(const QString &key, const QString &value);
    bool setInt(const QString &key, int value);
    bool setBool(const QString &key, bool value);
    bool remove(const QString &key);
    bool clear();

    QString filePath() const { return m_path; }

private:
    void load();
    bool save();
    bool setValue(const QString &key, const QJsonValue &value);

    QString m_path;
    QJsonObject m_values;
    std::unique_ptr<SecretStore> m_secrets;
    QStringList m_secretKeys;
};
