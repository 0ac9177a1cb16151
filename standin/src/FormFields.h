#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The fields of one form post, in the order they were sent. Keys may repeat;
// value() answers the first.
class FormFields
{
public:
    using Field = QPair<QString, QString>;

    FormFields() = default;
    explicit FormFields(QList<Field> fields) : m_fields(std::move(fields)) {}

    // Decodes an application/x-www-form-urlencoded body: "+" is a space,
    // %XX escapes are bytes of UTF-8, a field without "=" has an empty value.
    static FormFields decode(const QByteArray &body);

    bool contains(const QString &key) const;
    QString value(const QString &key, const QString &fallback = QString()) const;
    const QList<Field> &list() const { return m_fields; }
    bool isEmpty() const { return m_fields.isEmpty(); }

private:
    static QString decodeComponent(QByteArray part);

    QList<Field> m_fields;
};
