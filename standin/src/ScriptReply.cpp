/*
 * Keeps a reply's members in two stores: QJsonObject values in `json`, and JSON text written ahead
 * of time in `jsonTexts`. insert, insertJsonText and remove each clear the key from both stores
 * first, so a key lives in at most one of them. When the reply has any text members, body() merges
 * both stores into one compact object. It uses the key order a QJsonObject holding all the keys
 * would have.
 */
#include "ScriptReply.h"

#include "JsonString.h"

#include <QJsonArray>
#include <QJsonDocument>

void ScriptReply::insertJsonText(const QString &key, QByteArray text)
{
    remove(key);
    jsonTexts.append({key, std::move(text)});
}

void ScriptReply::insert(const QString &key, const QJsonValue &value)
{
    remove(key);
    json.insert(key, value);
}

void ScriptReply::remove(const QString &key)
{
    json.remove(key);
    jsonTexts.removeIf([&key](const auto &member) { return member.first == key; });
}

QByteArray ScriptReply::body() const
{
    if (jsonTexts.isEmpty())
        return QJsonDocument(json).toJson(QJsonDocument::Compact);
    // A QJsonObject holding every key gives the order QJsonDocument would write.
    QJsonObject order = json;
    // Two bytes are for the braces. Each text member adds its key, its text and four bytes for the
    // key's two quotes, the colon and a comma.
    qsizetype size = 2;
    for (const auto &member : jsonTexts) {
        order.insert(member.first, QJsonValue());
        size += member.first.size() + member.second.size() + 4;
    }
    QByteArray out;
    out.reserve(size + 64 * json.size());
    out.append('{');
    for (auto it = order.constBegin(); it != order.constEnd(); ++it) {
        if (it != order.constBegin())
            out.append(',');
        JsonString::append(out, it.key());
        out.append(':');
        const auto text = std::find_if(jsonTexts.cbegin(), jsonTexts.cend(),
                                       [&it](const auto &member) { return member.first == it.key(); });
        if (text != jsonTexts.cend()) {
            out.append(text->second);
        } else {
            // A lone value written by QJsonDocument: the array's brackets come off.
            const QByteArray one = QJsonDocument(QJsonArray{json.value(it.key())}).toJson(QJsonDocument::Compact);
            // For example, the value 5 comes back as "[5]", and dropping the first and last byte
            // leaves "5".
            out.append(one.constData() + 1, one.size() - 2);
        }
    }
    out.append('}');
    return out;
}
