/*
 * Turns query rows into JSON records whose values are all texts, either through QSqlQuery and
 * QJsonObject or, for big lists, straight from the SQLite statement under the Qt connection.
 * text() sets the rules both paths share: NULL becomes an empty text, a double gets two decimals,
 * and anything else becomes its string form. jsonArray() prepares and binds the SQL itself, orders
 * the columns as QJsonObject would, and appends each row's bytes to a growing buffer, so its
 * output matches array() for the same query.
 */
#include "RecordRows.h"

#include "JsonString.h"
#include "Sql.h"
#include "SqlError.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

QString RecordRows::text(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Doubles always show two decimals: 3.5 gives "3.50" and 2.0 gives "2.00".
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString();
}

QJsonObject RecordRows::object(const QSqlRecord &row)
{
    QJsonObject o;
    for (int i = 0; i < row.count(); ++i)
        o.insert(row.fieldName(i), text(row.value(i)));
    return o;
}

QJsonArray RecordRows::array(QSqlQuery &query)
{
    QJsonArray rows;
    while (query.next())
        rows.append(object(query.record()));
    return rows;
}

namespace {

sqlite3 *connectionOf(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    // The Qt SQLite driver's handle is a QVariant holding a sqlite3*. Any other type name, or a
    // null pointer, is refused before the cast.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3 *const *>(h.constData()))
        throw SqlError("not an open SQLite database");
    return *static_cast<sqlite3 *const *>(h.constData());
}

// Deleter for unique_ptr, so a statement is finalised on every way out of jsonArray, including the
// throws from bind and step.
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

[[noreturn]] void fail(sqlite3 *conn, const char *what, const QString &sql)
{
    throw SqlError(std::string(what) + ": " + sqlite3_errmsg(conn) + " in " + sql.toStdString());
}

void bind(sqlite3 *conn, sqlite3_stmt *stmt, int index, const QVariant &value, const QString &sql)
{
    int rc;
    // Integer types bind as 64-bit integers and doubles as doubles. Everything else goes in as its
    // toString() in UTF-16; SQLITE_TRANSIENT has SQLite copy the text before the temporary s goes.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default: {
        const QString s = value.toString();
        rc = sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    }
    if (rc != SQLITE_OK)
        fail(conn, "bind failed", sql);
}

// Big lists are many thousands of small pieces: this appends them without
// QByteArray's bookkeeping on every call.
class Output
{
public:
    void add(const char *p, qsizetype n)
    {
        std::memcpy(room(n), p, size_t(n));
        m_size += n;
    }
    void add(char c)
    {
        *room(1) = c;
        ++m_size;
    }
    void add(const QByteArray &b) { add(b.constData(), b.size()); }
    QByteArray take()
    {
        m_buf.resize(m_size);
        return std::move(m_buf);
    }

private:
    char *room(qsizetype n)
    {
        // Grows to at least double the size, and at least 64 KiB past what is needed, so appends
        // cost amortised constant time. m_size, not the buffer's size, marks where the data ends,
        // which is why take() resizes.
        if (m_size + n > m_buf.size())
            m_buf.resize(std::max<qsizetype>(2 * m_buf.size(), m_size + n + 64 * 1024));
        return m_buf.data() + m_size;
    }

    QByteArray m_buf;
    qsizetype m_size = 0;
};

// A text the client can take as it is: printable ASCII with nothing to escape.
bool isPlain(const unsigned char *p, int n)
{
    // Control characters, bytes above 0x7e (every byte of a UTF-8 multi-byte sequence), quotes and
    // backslashes all need escaping or decoding; only the rest may be copied raw.
    for (const unsigned char *end = p + n; p != end; ++p)
        if (*p < 0x20 || *p > 0x7e || *p == '"' || *p == '\\')
            return false;
    return true;
}

// One column as RecordRows::text() makes it from the value the Qt driver reads.
// The column is read as one value: each sqlite3_column_* call would take the
// connection's lock again (the statement runs on this thread alone).
void appendValue(Output &out, sqlite3_stmt *stmt, int col)
{
    sqlite3_value *value = sqlite3_column_value(stmt, col);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        // The same empty text that text() gives a NULL.
        out.add("\"\"", 2);
        return;
    case SQLITE_INTEGER:
        out.add('"');
        out.add(QByteArray::number(qint64(sqlite3_value_int64(value))));
        out.add('"');
        return;
    case SQLITE_FLOAT:
        out.add('"');
        // Same formatting as text() uses for doubles, so both paths agree byte for byte.
        out.add(QString::number(sqlite3_value_double(value), 'f', 2).toLatin1());
        out.add('"');
        return;
    case SQLITE_BLOB: {
        const auto *b = static_cast<const char *>(sqlite3_value_blob(value));
        QByteArray quoted;
        JsonString::append(quoted, QString::fromUtf8(b, sqlite3_value_bytes(value)));
        out.add(quoted);
        return;
    }
    default: {
        const unsigned char *t = sqlite3_value_text(value);
        const int n = sqlite3_value_bytes(value);
        if (isPlain(t, n)) {
            out.add('"');
            out.add(reinterpret_cast<const char *>(t), n);
            out.add('"');
            return;
        }
        // The driver reads texts as UTF-16; so does this, for anything but plain ASCII.
        const auto *w = static_cast<const char16_t *>(sqlite3_value_text16(value));
        QByteArray quoted;
        // sqlite3_value_bytes16 counts bytes, so halving it gives the number of UTF-16 units.
        JsonString::append(quoted, QStringView(w, sqlite3_value_bytes16(value) / 2));
        out.add(quoted);
    }
    }
}

} // namespace

QByteArray RecordRows::jsonArray(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    sqlite3 *conn = connectionOf(db);
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare16_v2(conn, sql.utf16(), int(sql.size() * sizeof(char16_t)), &raw, nullptr) != SQLITE_OK)
        fail(conn, "prepare failed", sql);
    // From here the statement is finalised when stmt leaves scope, even when bind or step throws.
    const Statement stmt(raw);
    for (int i = 0; i < values.size(); ++i)
        bind(conn, raw, i + 1, Sql::bindable(values.at(i)), sql);

    // Members go out as a QJsonObject orders them, a repeated name holding
    // its last column; names as the Qt driver gives them (quotes dropped).
    const int columns = sqlite3_column_count(raw);
    QJsonObject names;
    // QJsonObject keeps its keys sorted and a later insert overwrites an earlier one. For example,
    // columns a, b, a give the members a→2 and b→1, in the order a, b.
    for (int i = 0; i < columns; ++i) {
        QString name = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(raw, i)));
        name.remove(u'"');
        names.insert(name, i);
    }
    struct Member
    {
        QByteArray prefix;   // `{"key":` or `,"key":`
        int column;
    };
    std::vector<Member> members;
    for (auto it = names.begin(); it != names.end(); ++it) {
        // The first member's prefix opens the object, so the row loop only adds ',' between rows
        // and '}' after each row.
        QByteArray prefix(members.empty() ? "{" : ",");
        JsonString::append(prefix, it.key());
        prefix.append(':');
        members.push_back({prefix, it.value().toInt()});
    }

    Output out;
    out.add('[');
    int rc;
    bool first = true;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (!first)
            out.add(',');
        first = false;
        // With no columns there is no prefix to supply the '{', so each row is still written as
        // {}.
        if (members.empty())
            out.add('{');
        for (const Member &m : members) {
            out.add(m.prefix);
            appendValue(out, raw, m.column);
        }
        out.add('}');
    }
    // Anything other than DONE after the last row is an error, thrown with SQLite's message and
    // the SQL.
    if (rc != SQLITE_DONE)
        fail(conn, "step failed", sql);
    out.add(']');
    return out.take();
}
