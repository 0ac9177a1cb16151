/*
 * Splits a JSON object's body into one list of records and everything else. A strict Reader walks
 * the bytes once. For each list element it records the element's byte span and the texts of the
 * wanted columns. QJsonDocument then re-parses the bytes around the list, with the list emptied.
 * Each record is parsed only when record() asks for it, from its span in the kept body. Stream
 * runs the same scan over a BodyFeed while the body arrives, and hands the result over only for
 * the very same bytes. split and fromArray fall back to full QJsonDocument parsing whenever the
 * Reader declines.
 */
#include "RecordTable.h"

#include "BodyFeed.h"
#include "JsonText.h"
#include "Utf8.h"

#include <QJsonDocument>
#include <cctype>
#include <cstring>

// A value as it stands in the body.
struct RecordTable::Raw
{
    // begin stays null when the record lacked the key, and textOf then gives "null".
    const char *begin = nullptr, *end = nullptr;
    bool plainString = false; // a string with no escapes
};

// A reader that takes only JSON it is sure QJsonDocument takes too, and gives
// up (the caller then parses the usual way) on anything less plain: keys
// with escapes, numbers near the ends of a double's range, deep nesting.
// Over a feed it reads the bytes as they arrive, waiting where it ran out,
// and takes only well-formed UTF-8 (the body is not checked beforehand).
class RecordTable::Reader
{
public:
    // Over fixed bytes there is no feed, so more() never adds any.
    Reader(const char *begin, const char *end) : m_begin(begin), p(begin), m_end(end) {}
    explicit Reader(BodyFeed &feed) : m_feed(&feed)
    {
        const BodyFeed::View v = feed.waitBeyond(0);
        // Abandoned, or no bytes at all: the reader starts empty and every read fails.
        if (v.state == BodyFeed::State::Abandoned || !v.data) {
            m_feed = nullptr; // nothing to read: done at once
            m_abandoned = v.state == BodyFeed::State::Abandoned;
            return;
        }
        m_keep = v.keep;
        m_begin = p = v.data;
        m_end = v.data + v.size;
    }

    using Raw = RecordTable::Raw;

    // More bytes at p, waiting for them over a feed.
    bool have() { return p < m_end || more(); }
    bool need(qsizetype n)
    {
        // Loops because one wait may bring fewer than n bytes.
        while (m_end - p < n)
            if (!more())
                return false;
        return true;
    }
    void ws()
    {
        while (have() && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool at(char c) { return have() && *p == c; }
    bool done() { return !have(); }
    qsizetype offset() const { return p - m_begin; }
    const char *begin() const { return m_begin; }
    // The feed gave out before its end: the body is not this reader's to judge.
    bool abandoned() const { return m_abandoned; }

    // After the opening quote; false on what JSON does not allow.
    bool string(bool *escaped)
    {
        *escaped = false;
        const char *from = p;
        bool high = false;
        while (have()) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                // UTF-8 is checked only over a feed, and only for strings holding a byte of 0x80
                // or above; pure ASCII needs no check.
                if (high && m_feed && !Utf8::isValid(from, size_t(p - from)))
                    return false;
                ++p;
                return true;
            }
            high |= c >= 0x80;
            // Raw control characters below space are not allowed inside JSON strings.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                *escaped = true;
                ++p;
                if (!have())
                    return false;
                switch (*p) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    ++p;
                    break;
                case 'u':
                    if (!need(5))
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
        // Integer and fraction digits are counted together; more than 20 is declined.
        int digits = 0;
        if (at('-'))
            ++p;
        // A leading zero takes no further digits: "012" stops after the 0, and the caller then
        // fails on the 1.
        if (at('0')) {
            ++p;
            ++digits;
        } else if (have() && *p >= '1' && *p <= '9') {
            while (have() && std::isdigit(static_cast<unsigned char>(*p))) {
                ++p;
                ++digits;
            }
        } else {
            return false;
        }
        if (at('.')) {
            ++p;
            const char *from = p;
            while (have() && std::isdigit(static_cast<unsigned char>(*p))) {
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
            while (have() && std::isdigit(static_cast<unsigned char>(*p))) {
                // Clamped so that a long run of exponent digits cannot overflow the int.
                exponent = std::min(exponent * 10 + (*p - '0'), 100000);
                ++p;
                ++expDigits;
            }
            // The exponent's sign is not weighed, so both 1e300 and 1e-300 are declined.
            if (expDigits == 0 || exponent > 290)
                return false;
        }
        return digits <= 20;
    }

    bool literal(const char *word)
    {
        const auto n = qsizetype(std::strlen(word));
        if (!need(n) || std::memcmp(p, word, size_t(n)) != 0)
            return false;
        p += n;
        return true;
    }

    bool value(int depth, Raw *raw = nullptr)
    {
        // Nesting beyond 200 levels is declined rather than recursed into.
        if (depth > 200 || !have())
            return false;
        const char *from = p;
        bool ok = false;
        // Starts true, so only a string read without escapes can set plainString.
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
            // Returns with p at the member's value, white space already skipped; the rest of the
            // object is read by restOfObject.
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

    // Public so that scan can step past brackets and read offsets directly.
    const char *m_begin = nullptr;
    const char *p = nullptr;
    const char *m_end = nullptr;

private:
    bool more()
    {
        if (!m_feed)
            return false;
        const BodyFeed::View v = m_feed->waitBeyond(m_end - m_begin);
        // Over a moved buffer, m_begin and p would point at old bytes, so reading stops there.
        if (v.state == BodyFeed::State::Abandoned || v.data != m_begin) {
            m_abandoned = true;
            m_feed = nullptr;
            m_end = p; // nothing past here is to be read
            return false;
        }
        m_keep = v.keep;
        m_end = m_begin + v.size;
        return p < m_end;
    }

    BodyFeed *m_feed = nullptr;
    // The bytes read, alive while this reader reads them.
    std::shared_ptr<const void> m_keep;
    bool m_abandoned = false;
};

QString RecordTable::textOf(const Raw &raw)
{
    if (!raw.begin)
        return QStringLiteral("null");
    // An unescaped string is its own text: the bytes between the quotes.
    if (raw.plainString)
        return QString::fromUtf8(raw.begin + 1, raw.end - raw.begin - 2);
    QByteArray wrapped;
    wrapped.reserve(raw.end - raw.begin + 2);
    // Wrapped in brackets so that fromJson, which takes an object or an array, can read a bare
    // scalar. JsonText then gives the screen text, e.g. 12 as "12" and true as "true".
    wrapped.append('[').append(raw.begin, raw.end - raw.begin).append(']');
    return JsonText::of(QJsonDocument::fromJson(wrapped).array().at(0));
}

std::optional<RecordTable::Split> RecordTable::scan(Reader &r, const QString &listKey, const Columns &columns)
{
    const QByteArray key = listKey.toUtf8();
    r.ws();
    if (!r.at('{'))
        return std::nullopt;
    bool found = false;
    // Members before the list key are checked and skipped; found stays false when the key never
    // appears, as in {"a":1}.
    if (!r.object(1, nullptr, nullptr, &key, &found) || !found)
        return std::nullopt;
    if (!r.at('['))
        return std::nullopt;
    // Offset of the list's opening bracket, kept so the list can be cut out of the body later.
    const qsizetype listBegin = r.offset();

    auto table = std::make_shared<RecordTable>();
    std::vector<QByteArray> want;
    for (const Column &c : columns)
        want.push_back(c.key.toUtf8());
    // One text vector per column, each growing by one text per element.
    table->m_columns.assign(want.size(), {});
    // Each record's texts are read as soon as it is scanned, while the rest
    // of a streamed body is still on its way.
    std::vector<Raw> values(want.size());
    const auto keep = [&] {
        for (size_t c = 0; c < want.size(); ++c) {
            QString text = textOf(values[c]);
            if (columns[qsizetype(c)].lowerCase)
                text = std::move(text).toLower();
            table->m_columns[c].push_back(std::move(text));
        }
    };
    ++r.p;
    r.ws();
    if (r.at(']')) {
        ++r.p;
    } else {
        while (true) {
            Span span;
            span.begin = r.offset();
            // Cleared for each element, so a key absent from this record reads as null rather than
            // as the previous record's value.
            std::fill(values.begin(), values.end(), Raw());
            if (r.at('{')) {
                if (!r.object(3, &want, &values))
                    return std::nullopt;
                span.isObject = true;
            } else if (!r.value(2)) {
                return std::nullopt;
            }
            keep();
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
    // Trailing bytes other than white space mean the body is not one object.
    if (!r.done())
        return std::nullopt;

    Split out;
    const char *body = r.begin();
    QByteArray rest;
    rest.reserve(r.offset() - (listEnd - listBegin) + 2);
    // Example: {"a":1,"l":[{"x":2}],"b":3} gives {"a":1,"l":[],"b":3}, so rest holds the same keys
    // a full parse would give.
    rest.append(body, listBegin).append("[]").append(body + listEnd, r.offset() - listEnd);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(rest, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    out.isJson = true;
    out.rest = doc.object();
    out.listIsArray = true;
    out.table = std::move(table);
    return out;
}

std::optional<RecordTable::Split> RecordTable::scan(const QByteArray &utf8, const QString &listKey,
                                                    const Columns &columns)
{
    Reader r(utf8.constData(), utf8.constData() + utf8.size());
    auto out = scan(r, listKey, columns);
    if (out)
        std::const_pointer_cast<RecordTable>(out->table)->m_body = utf8;
    return out;
}

RecordTable::Stream::Stream(const QString &listKey, const Columns &columns)
{
    // The reader holds the feed while it reads, and the feed the reader's
    // code: the result is kept apart so neither keeps the other alive.
    auto result = std::make_shared<Result>();
    m_result = result;
    // The callback captures only result, listKey and columns, not the Stream.
    m_feed = std::make_shared<BodyFeed>([result, listKey, columns](BodyFeed &feed) {
        Reader r(feed);
        std::optional<Split> split = scan(r, listKey, columns);
        // An abandoned or declined scan leaves result empty, so take returns nullopt and the
        // caller parses the usual way.
        if (r.abandoned() || !split)
            return;
        result->split = std::move(split);
        result->data = r.begin();
        result->size = r.offset();
    });
}

std::optional<RecordTable::Split> RecordTable::Stream::take(const QByteArray &body)
{
    m_feed->waitForReader();
    std::optional<Split> out = std::move(m_result->split);
    // Emptied so that a second take returns nullopt.
    m_result->split.reset();
    // The offsets are into the bytes it read: only the very same body will do.
    if (!out || m_result->data != body.constData() || m_result->size != body.size())
        return std::nullopt;
    std::const_pointer_cast<RecordTable>(out->table)->m_body = body;
    return out;
}

RecordTable::Split RecordTable::split(const QByteArray &utf8, const QString &listKey, const Columns &columns)
{
    if (auto fast = scan(utf8, listKey, columns))
        return std::move(*fast);
    // Reached only when the Reader declined; the full parse judges the body.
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
        // Emptied as in the fast path, so both paths give the same rest. A list key whose value is
        // not an array leaves table null and listIsArray false.
        out.rest.insert(listKey, QJsonArray());
    }
    return out;
}

std::shared_ptr<const RecordTable> RecordTable::fromArray(const QJsonArray &records, const Columns &columns)
{
    // Compact output of a valid array is read again under the key l by the same scan.
    const QByteArray body = "{\"l\":" + QJsonDocument(records).toJson(QJsonDocument::Compact) + "}";
    if (auto fast = scan(body, QStringLiteral("l"), columns))
        return fast->table;
    // Only a record Qt writes in a way the reader declines comes here.
    auto table = std::make_shared<RecordTable>();
    table->m_columns.assign(size_t(columns.size()), {});
    for (const QJsonValue &v : records) {
        // Non-object elements are written as null; their toObject is empty, so all their texts are
        // "null".
        const QByteArray one = v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact) : "null";
        // Offsets point into m_body as it grows by each record's text.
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
    // fromRawData reads the span in place in m_body without a copy; an invalid span yields an
    // empty object.
    return QJsonDocument::fromJson(QByteArray::fromRawData(m_body.constData() + s.begin, s.end - s.begin)).object();
}
