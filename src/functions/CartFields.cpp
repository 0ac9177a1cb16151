/*
 * Converts cart lines between CartFields and box maps, keeping field order both ways. fromBox
 * turns every key and value into text, and toBox stores each field as text. Lookups scan the list
 * from the front, so the first of duplicate keys wins.
 */
#include "CartFields.h"

#include "NumberText.h"

#include "box_json.h"

namespace {
QString textOf(const vessa::BoxValue &v)
{
    if (v.isText())
        return QString::fromStdString(v.textString());
    // A null becomes the text null, so a stored null and an absent key read alike through value();
    // lists and maps become an empty text.
    if (v.isNull())
        return QStringLiteral("null");
    if (v.isBool())
        return v.asBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNumber())
        return NumberText::shortest(v.asNumber());
    return QString();
}
} // namespace

CartFields CartFields::fromBox(const vessa::BoxValue &value)
{
    Fields fields;
    if (value.isMap())
        for (const auto &[k, v] : value.asMap())
            fields.append({textOf(k), textOf(v)});
    return CartFields(std::move(fields));
}

QString CartFields::value(const QString &key) const
{
    for (const auto &f : m_fields)
        if (f.first == key)
            return f.second;
    return QStringLiteral("null");
}

bool CartFields::has(const QString &key) const
{
    for (const auto &f : m_fields)
        if (f.first == key)
            return true;
    return false;
}

vessa::BoxValue CartFields::toBox() const
{
    vessa::BoxMap map;
    map.reserve(std::size_t(m_fields.size()));
    for (const auto &f : m_fields)
        map.set(vessa::BoxValue(f.first.toStdString()), vessa::BoxValue(f.second.toStdString()));
    return vessa::BoxValue(std::move(map));
}

QByteArray CartFields::toJson() const
{
    return vessax::writeJson(toBox());
}

QByteArray CartFields::arrayToJson(const QList<CartFields> &lines)
{
    vessa::BoxList list;
    list.reserve(std::size_t(lines.size()));
    for (const auto &line : lines)
        list.push_back(line.toBox());
    return vessax::writeJson(vessa::BoxValue(std::move(list)));
}
