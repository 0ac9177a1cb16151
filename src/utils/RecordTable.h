#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class BodyFeed;

// A long list of records as it came in a reply body: the body's bytes kept
// once, where each record starts and ends in them, and a few columns read
// out as text (JsonText::of of the key) when the list is read. A record is
// made into a QJsonObject only when it is asked for, so twenty thousand
// products cost their bytes and a little more, not a tree of objects.
class RecordTable
{
public:
    // A column: the key's text, made lower case once when the search asks so.
    struct Column
    {
        QString key;
        bool lowerCase = false;
    };
    using Columns = QList<Column>;

    // A reply read for its list: the rest of the reply as a JSON object with
    // the list's key holding an empty array (so its type can still be checked),
    // and the list itself.
    struct Split
    {
        bool isJson = false;      // the body parsed as a JSON object
        QJsonObject rest;         // the reply without the list's records
        bool listIsArray = false; // the key held a JSON array
        std::shared_ptr<const RecordTable> table; // empty when it did not
    };

    // Reads the body (well-formed UTF-8) as a JSON object whose `listKey`
    // holds the records. The same verdicts as QJsonDocument::fromJson: a body
    // the fast reader does not take whole is parsed the usual way.
    static Split split(const QByteArray &utf8, const QString &listKey, const Columns &columns);
    // The table of records already parsed (tests and screens handed a list).
    static std::shared_ptr<const RecordTable> fromArray(const QJsonArray &records, const Columns &columns);

    // The same reading of a reply's body while it streams in: the feed goes
    // to HttpClient, and its reader (a thread of its own) reads each record
    // as it arrives, its texts too.
    class Stream
    {
    public:
        Stream(const QString &listKey, const Columns &columns);
        const std::shared_ptr<BodyFeed> &feed() const { return m_feed; }
        // Once the body ended (waits for the reader): what split() gives for
        // `body`, or nothing when the body was not read whole as it came
        // (not streamed, abandoned, or not for the fast reader): the caller
        // then splits it the usual way.
        std::optional<Split> take(const QByteArray &body);

    private:
        struct Result
        {
            std::optional<Split> split;
            const char *data = nullptr;
            qsizetype size = 0;
        };
        std::shared_ptr<BodyFeed> m_feed;
        std::shared_ptr<Result> m_result;
    };

    int size() const { return int(m_spans.size()); }
    // The record; an empty object where the list held something else.
    QJsonObject record(int i) const;
    // JsonText::of(record(i), the column's key), lowered if it asked so; read once.
    const QString &text(int column, int i) const { return m_columns[size_t(column)][size_t(i)]; }

private:
    struct Span
    {
        qsizetype begin = 0, end = 0;
        bool isObject = false;
    };
    class Reader;
    struct Raw;
    static QString textOf(const Raw &raw);
    static std::optional<Split> scan(const QByteArray &utf8, const QString &listKey, const Columns &columns);
    static std::optional<Split> scan(Reader &reader, const QString &listKey, const Columns &columns);

    QByteArray m_body;
    std::vector<Span> m_spans;
    std::vector<std::vector<QString>> m_columns;
};
