/*
 * Splits a form-encoded body on "&" into decoded key/value pairs, kept in the order they arrived.
 * Lookups scan that list from the front and stop at the first match, so a repeated key answers
 * with its first value.
 */
#include "FormFields.h"

FormFields FormFields::decode(const QByteArray &body)
{
    QList<Field> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c"; empty pairs such as
        // those from "&&" were skipped above.
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        fields.append({decodeComponent(key), decodeComponent(value)});
    }
    return FormFields(std::move(fields));
}

QString FormFields::decodeComponent(QByteArray part)
{
    // "+" must become a space before the escapes are undone, so that "%2B"
    // stays a plus sign.
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

bool FormFields::contains(const QString &key) const
{
    for (const Field &f : m_fields)
        if (f.first == key)
            return true;
    return false;
}

QString FormFields::value(const QString &key, const QString &fallback) const
{
    for (const Field &f : m_fields)
        if (f.first == key)
            return f.second;
    return fallback;
}
