#pragma once

#include <QString>
#include <optional>

// Where the preferences keep their secret keys instead of the preference file.
// Writes may finish later; callers never wait for them.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    virtual std::optional<QString> load(const QString &key) = 0;
    virtual void store(const QString &key, const QString &value) = 0;
    virtual void erase(const QString &key) = 0;
};
