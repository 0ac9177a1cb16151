#include "RecordTable.h"

#include "JsonText.h"

#include <QJsonDocument>
#include <cctype>
#include <cstring>

namespace {
// A reader that takes only JSON it is sure QJsonDocument takes too, and gives
// up (the caller then parses the usual way) on anything less plain: keys
// with escapes, numbers near the ends of a double's range, deep nesting.
class Reader
{
public:
    Reader(const char *begin, const char *end) : m_begin(begin), p(begin), m_end(end) {}

    struct Raw
    {
        const char *begin = nullptr, *end = nullptr;
        bool plainString = false; // a string with no escapes
    };

    void ws()
    {
        while (p < m_end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool at(char c) const { return p < m_end && *p == c; }
    bool done() const { return p == m_end; }
    qsizetype offset() const { return p - m_begin; }

    // After the opening quote; false on what JSON does not allow.
    bool string(bool *escaped)
    {
        *escaped = false;
        while (p < m_end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                *escaped = true;
                if (++p >= m_end)
                    return false;
                switch (*p) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    ++p;
                    break;
                case 'u':
                    if (m_end - p < 5)
                        return false;
                    for (int k = 1; k <= 4; ++k)
                        if (!std::isxdigit(static_cast<unsigned char>(p[k])))
                            return false;
                    // Halves of a surrogate pair: left to the full parse.
                    if ((p[1] == 'd' || p[1] == 'D') && std::strchr("89abcdefABCDEF", p[2]))
                        return false;
                    p += 5;
                    break;
                default:
                    return false;
                }
                continue;
            }
            ++p;
        }
        return false;
    }

    bool number()
    {
        int digits = 0;
        if (at('-'))
            ++p;
        if (at('0')) {
            ++p;
            ++digits;
        } else if (p < m_end && *p >= '1' && *p <= '9') {
            while (p < m_end && std::isdigit(static_cast<unsigned char>(*p))) {
                ++p;
                ++digits;
            }
        } else {
            return false;
        }
        if (at('.')) {
            ++p;
            const char *from = p;
            while (p < m_end && std::isdigit(static_cast<unsigned char>(*p))) {
                ++p;
                ++digits;
            }
            if (p == from)
                return false;
        }
        if (at('e') || at('E')) {
            ++p;
            if (at('+') || at('-'))
                ++p;
            int exponent = 0, expDigits = 0;
            while (p < m_end && std::isdigit(static_cast<unsigned char>(*p))) {
                exponent = std::min(exponent * 10 + (*p - '0'), 100000);
                ++p;
                ++expDigits;
            }
            if (expDigits == 0 || exponent > 290)
                return false;
        }
        return digits <= 20;
    }

    bool literal(const char *word)
    {
        const size_t n = std::strlen(word);
        if (size_t(m_end - p) < n || std::memcmp(p, word, n) != 0)
            return false;
        p += n;
        return true;
    }

    bool value(int depth, Raw *raw = nullptr)
    {
        if (depth > 200 || p >= m_end)
            return false;
        const char *from = p;
        bool ok = false;
        bool escaped = true;
        switch (*p) {
        case '"':
            ++p;
            ok = string(&escaped);
            break;
        case '{': ok = object(depth + 1); break;
        case '[': ok = array(depth + 1); break;
        case 't': ok = literal("true"); break;
        case 'f': ok = literal("false"); break;
        case 'n': ok = literal("null"); break;
        default: ok = number(); break;
        }
        if (ok && raw)
            *raw = {from, p, *from == '"' && !escaped};
        return ok;
    }

    // An object's members, the opening brace next. `want` holds keys whose
    // values are kept in `found` (a key met twice gives up: which one
    // QJsonObject keeps is its own affair).
    bool object(int depth, const std::vector<QByteArray> *want = nullptr, std::vector<Raw> *found = nullptr,
                const QByteArray *stopAt = nullptr, bool *stopped = nullptr)
    {
        ++p; // '{'
        ws();
        if (at('}')) {
            ++p;
            return true;
        }
        while (true) {
            if (!at('"'))
                return false;
            ++p;
            const char *key = p;
            bool escaped = false;
            if (!string(&escaped))
                return false;
            const qsizetype keyLength = p - 1 - key;
            ws();
            if (!at(':'))
                return false;
            ++p;
            ws();
            if ((want || stopAt) && escaped)
                return false; // it might spell a wanted key
            int wanted = -1;
            if (want)
                for (size_t k = 0; k < want->size(); ++k)
                    if ((*want)[k].size() == keyLength && std::memcmp((*want)[k].constData(), key, size_t(keyLength)) == 0)
                        wanted = int(k);
            if (stopAt && stopAt->size() == keyLength && std::memcmp(stopAt->constData(), key, size_t(keyLength)) == 0) {
                *stopped = true;
                return true; // the caller reads this member's value
            }
            if (wanted >= 0) {
                Raw &slot = (*found)[size_t(wanted)];
                if (slot.begin)
                    return false;
                if (!value(depth, &slot))
                    return false;
            } else if (!value(depth)) {
                return false;
            }
            ws();
            if (at(',')) {
                ++p;
                ws();
                continue;
            }
            if (at('}')) {
                ++p;
                return true;
            }
            return false;
        }
    }

    bool array(int depth)
    {
        ++p; // '['
        ws();
        if (at(']')) {
            ++p;
            return true;
        }
        while (true) {
            if (!value(depth))
                return false;
            ws();
            if (at(',')) {
                ++p;
                ws();
                continue;
            }
            if (at(']')) {
                ++p;
                return true;
            }
            return false;
        }
    }

    // After a member's key and colon: the rest of the object, the member
    // taken already.
    bool restOfObject(int depth, const QByteArray &forbid)
    {
        ws();
        while (true) {
            if (at('}')) {
                ++p;
                return true;
            }
            if (!at(','))
                return false;
            ++p;
            ws();
            if (!at('"'))
                return false;
            ++p;
            const char *name = p;
            bool escaped = false;
            if (!string(&escaped) || escaped)
                return false;
            const qsizetype length = p - 1 - name;
            if (length == forbid.size() && std::memcmp(name, forbid.constData(), size_t(length)) == 0)
                return false;
            ws();
            if (!at(':'))
                return false;
            ++p;
            ws();
            if (!value(depth))
                return false;
            ws();
        }
    }

    const char *m_begin;
    const char *p;
    const char *m_end;
};

QString textOf(const Reader::Raw &raw)
{
    if (!raw.begin)
        return QStringLiteral("null");
    if (raw.plainString)
        return QString::fromUtf8(raw.begin + 1, raw.end - raw.begin - 2);
    QByteArray wrapped;
    wrapped.reserve(raw.end - raw.begin + 2);
    wrapped.append('[').append(raw.begin, raw.end - raw.begin).append(']');
    return JsonText::of(QJsonDocument::fromJson(wrapped).array().at(0));
}
} // namespace

std::optional<RecordTable::Split> RecordTable::scan(const QByteArray &utf8, const QString &listKey,
                                                    const Columns &columns)
{
    Reader r(utf8.constData(), utf8.constData() + utf8.size());
    const QByteArray key = listKey.toUtf8();
    r.ws();
    if (!r.at('{'))
        return std::nullopt;
    bool found = false;
    if (!r.object(1, nullptr, nullptr, &key, &found) || !found)
        return std::nullopt;
    if (!r.at('['))
        return std::nullopt;
    const qsizetype listBegin = r.offset();

    auto table = std::make_shared<RecordTable>();
    std::vector<QByteArray> want;
    for (const Column &c : columns)
        want.push_back(c.key.toUtf8());
    std::vector<std::vector<Reader::Raw>> raws;
    ++r.p;
    r.ws();
    if (r.at(']')) {
        ++r.p;
    } else {
        while (true) {
            Span span;
            span.begin = r.offset();
            if (r.at('{')) {
                std::vector<Reader::Raw> values(want.size());
                if (!r.object(3, &want, &values))
                    return std::nullopt;
                span.isObject = true;
                raws.push_back(std::move(values));
            } else {
                if (!r.value(2))
                    return std::nullopt;
                raws.emplace_back(want.size());
            }
            span.end = r.offset();
            table->m_spans.push_back(span);
            r.ws();
            if (r.at(',')) {
                ++r.p;
                r.ws();
                continue;
            }
            if (r.at(']')) {
                ++r.p;
                break;
            }
            return std::nullopt;
        }
    }
    const qsizetype listEnd = r.offset();
    // A second member of the same name: which one counts is QJsonObject's call.
    if (!r.restOfObject(1, key))
        return std::nullopt;
    r.ws();
    if (!r.done())
        return std::nullopt;

    Split out;
    QByteArray rest = utf8.left(listBegin) + "[]" + utf8.mid(listEnd);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(rest, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    out.isJson = true;
    out.rest = doc.object();
    out.listIsArray = true;

    table->m_columns.assign(size_t(columns.size()), {});
    for (size_t c = 0; c < want.size(); ++c) {
        auto &column = table->m_columns[c];
        column.reserve(raws.size());
        const bool lower = columns[qsizetype(c)].lowerCase;
        for (const auto &values : raws)
            column.push_back(lower ? textOf(values[c]).toLower() : textOf(values[c]));
    }
    table->m_body = utf8;
    out.table = std::move(table);
    return out;
}

RecordTable::Split RecordTable::split(const QByteArray &utf8, const QString &listKey, const Columns &columns)
{
    if (auto fast = scan(utf8, listKey, columns))
        return std::move(*fast);
    Split out;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return out;
    out.isJson = true;
    out.rest = doc.object();
    const QJsonValue list = out.rest.value(listKey);
    if (list.isArray()) {
        out.listIsArray = true;
        out.table = fromArray(list.toArray(), columns);
        out.rest.insert(listKey, QJsonArray());
    }
    return out;
}

std::shared_ptr<const RecordTable> RecordTable::fromArray(const QJsonArray &records, const Columns &columns)
{
    const QByteArray body = "{\"l\":" + QJsonDocument(records).toJson(QJsonDocument::Compact) + "}";
    if (auto fast = scan(body, QStringLiteral("l"), columns))
        return fast->table;
    // Only a record Qt writes in a way the reader declines comes here.
    auto table = std::make_shared<RecordTable>();
    table->m_columns.assign(size_t(columns.size()), {});
    for (const QJsonValue &v : records) {
        const QByteArray one = v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact) : "null";
        Span span{table->m_body.size(), table->m_body.size() + one.size(), v.isObject()};
        table->m_body += one;
        table->m_spans.push_back(span);
        for (qsizetype c = 0; c < columns.size(); ++c)
        {
            const QString text = JsonText::of(v.toObject(), columns[c].key);
            table->m_columns[size_t(c)].push_back(columns[c].lowerCase ? text.toLower() : text);
        }
    }
    return table;
}

QJsonObject RecordTable::record(int i) const
{
    if (i < 0 || i >= size() || !m_spans[size_t(i)].isObject)
        return {};
    const Span &s = m_spans[size_t(i)];
    return QJsonDocument::fromJson(QByteArray::fromRawData(m_body.constData() + s.begin, s.end - s.begin)).object();
}
