/*
 * Filters a loaded list by search text without changing its order. Texts shorter than two
 * characters keep every row; texts that parse as numbers are looked for in the code column; any
 * other text is looked for in the lower-cased name column. filterRecords maps records onto those
 * two columns and gathers the chosen rows. filterByName skips the code column. prepare warms the
 * shared number pattern once.
 */
#include "ListSearch.h"

#include "JsonText.h"

#include <QRegularExpression>

namespace {
// A function-local static, built on the first call, so every search shares one compiled pattern.
const QRegularExpression &numberPattern()
{
    static const QRegularExpression number(QStringLiteral(
        R"(^[+-]?(?:0x[0-9a-fA-F]+|(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|NaN|Infinity)$)"));
    return number;
}
} // namespace

bool ListSearch::isNumeric(const QString &text)
{
    const QString t = text.trimmed();
    // Blank text is never numeric, while "12", "-0x1F" and "1e3" are.
    return !t.isEmpty() && numberPattern().match(t).hasMatch();
}

void ListSearch::prepare()
{
    // A match, not optimize(): the machine code is made at the first match.
    (void)numberPattern().match(QStringLiteral("0"));
}

QList<int> ListSearch::filterIndexes(int count, const QString &text, const std::function<QString(int)> &code,
                                     const std::function<QString(int)> &nameLower)
{
    QList<int> shown;
    shown.reserve(count);
    // Counts characters before any trimming, so a single typed letter keeps every row.
    if (text.size() < 2) {
        for (int i = 0; i < count; ++i)
            shown.append(i);
        return shown;
    }
    if (isNumeric(text)) {
        for (int i = 0; i < count; ++i)
            if (code(i).contains(text))
                shown.append(i);
        return shown;
    }
    // Example: "Ab" becomes "ab" and matches a row whose lower-cased name is "tabs".
    const QString needle = text.toLower();
    for (int i = 0; i < count; ++i)
        if (nameLower(i).contains(needle))
            shown.append(i);
    return shown;
}

QList<QJsonObject> ListSearch::filterRecords(const QList<QJsonObject> &loaded, const QString &text, const QString &codeKey,
                                             const QString &nameKey)
{
    const auto idx = filterIndexes(
        int(loaded.size()), text, [&](int i) { return JsonText::of(loaded[i], codeKey); },
        [&](int i) { return JsonText::of(loaded[i], nameKey).toLower(); });
    QList<QJsonObject> out;
    out.reserve(idx.size());
    for (int i : idx)
        out.append(loaded[i]);
    return out;
}

QList<QJsonObject> ListSearch::filterByName(const QList<QJsonObject> &loaded, const QString &text, const QString &nameKey)
{
    if (text.size() < 2)
        return loaded;
    const QString needle = text.toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &record : loaded)
        if (JsonText::of(record, nameKey).toLower().contains(needle))
            out.append(record);
    return out;
}
