/*
 * Keeps the preferences as one JSON object in memory, read once from the file when constructed and
 * written back whole after every change through a save file that replaces the old one only once it
 * is complete. Keys handed to useSecretStore are also written to the secret store and stripped
 * from every file write, while reads still come from the in-memory object. When useSecretStore
 * runs, a value the store already holds replaces the file's copy. A missing or unreadable file
 * starts with no values instead of failing.
 */
#include "Preferences.h"

#include "DebugLog.h"
#include "SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

Preferences::Preferences(QString filePath) : m_path(std::move(filePath))
{
    load();
}

Preferences::~Preferences() = default;

void Preferences::useSecretStore(std::unique_ptr<SecretStore> store, const QStringList &keys)
{
    m_secrets = std::move(store);
    // With no store the key list is emptied, so keepsInSecretStore and save treat every key as an
    // ordinary file key.
    m_secretKeys = m_secrets ? keys : QStringList();
    bool moved = false;
    for (const QString &key : std::as_const(m_secretKeys)) {
        // The store's value wins over the file's. Only a string that the file holds and the store
        // lacks is copied over, and the save below then drops it from the file.
        if (auto kept = m_secrets->load(key)) {
            m_values.insert(key, *kept);
        } else if (m_values.value(key).isString()) {
            m_secrets->store(key, m_values.value(key).toString());
            moved = true;
        }
    }
    // Saving only when something moved leaves the file untouched when the store already had every
    // key.
    if (moved)
        save();
}

bool Preferences::keepsInSecretStore(const QString &key) const
{
    return m_secrets && m_secretKeys.contains(key);
}

void Preferences::load()
{
    QFile file(m_path);
    // A missing file is a first start: the values stay empty and nothing is logged.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        DebugLog::error(QStringLiteral("preferences: cannot read ") + m_path);
        return;
    }
    QJsonParseError err{};
    const auto doc = QJsonDocument::fromJson(file.readAll(), &err);
    // A file that is valid JSON but not an object, such as a bare array, is ignored like a broken
    // one, and the next save overwrites it with the current values.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        DebugLog::error(QStringLiteral("preferences: unreadable file, starting empty: ") + m_path);
        return;
    }
    m_values = doc.object();
}

bool Preferences::save()
{
    // Creating the folder first lets the first save succeed on a fresh profile.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        DebugLog::error(QStringLiteral("preferences: cannot write ") + m_path);
        return false;
    }
    // Owner-only before any byte is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Secret keys are removed from a copy only, so the getters still find them in memory while the
    // file never holds them.
    QJsonObject onDisk = m_values;
    for (const QString &key : std::as_const(m_secretKeys))
        onDisk.remove(key);
    file.write(QJsonDocument(onDisk).toJson(QJsonDocument::Compact));
    // Until commit succeeds the previous file stays as it was, so a failed save never leaves half
    // a file behind.
    if (!file.commit()) {
        DebugLog::error(QStringLiteral("preferences: cannot save ") + m_path);
        return false;
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    const auto v = m_values.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<int> Preferences::getInt(const QString &key) const
{
    const auto v = m_values.value(key);
    // Any JSON number passes this test. toInt then gives 0 for one that is not whole, so a stored
    // 3.7 reads back as 0.
    if (!v.isDouble())
        return std::nullopt;
    return v.toInt();
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const auto v = m_values.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

bool Preferences::contains(const QString &key) const
{
    return m_values.contains(key);
}

QString Preferences::stringOr(const QString &key, const QString &fallback) const
{
    return getString(key).value_or(fallback);
}

bool Preferences::setValue(const QString &key, const QJsonValue &value)
{
    // Memory is updated before the save, so a failed save still leaves the value readable until
    // the next start. The result reports only the file write.
    m_values.insert(key, value);
    if (keepsInSecretStore(key))
        m_secrets->store(key, value.isString() ? value.toString() : QString::number(value.toDouble()));
    return save();
}

bool Preferences::setString(const QString &key, const QString &value)
{
    return setValue(key, value);
}

bool Preferences::setInt(const QString &key, int value)
{
    return setValue(key, value);
}

bool Preferences::setBool(const QString &key, bool value)
{
    return setValue(key, value);
}

bool Preferences::remove(const QString &key)
{
    m_values.remove(key);
    if (keepsInSecretStore(key))
        m_secrets->erase(key);
    return save();
}

bool Preferences::clear()
{
    // Empties every key, secret ones included. The save below then writes an empty object.
    m_values = QJsonObject();
    for (const QString &key : std::as_const(m_secretKeys))
        m_secrets->erase(key);
    return save();
}
