#include "DebugLog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
struct LogState
{
    QMutex mutex;
    QSet<QString> secrets;
    QStringList forms; // every written form of every secret, longest first
    QStringList recent;
    qsizetype recentChars = 0;
    DebugLog::Sink sink;
};

LogState &state()
{
    static LogState s;
    return s;
}

constexpr int recentLimit = 2000;

QString jsonEscaped(const QString &secret, bool escapeSlash, int unicodeHex /* 0 none, 1 lower, 2 upper */)
{
    QString out;
    for (const QChar c : secret) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'/' && escapeSlash) {
            out += QStringLiteral("\\/");
        } else if (u < 0x20 || (u >= 0x80 && unicodeHex)) {
            QString hex = QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            out += QStringLiteral("\\u") + (unicodeHex == 2 ? hex.toUpper() : hex);
        } else {
            out += c;
        }
    }
    return out;
}

// A secret as it may stand in a line: as it is, percent-encoded (addresses,
// form bodies) and JSON-escaped the ways servers write it ("\/", "\u00e9").
QSet<QString> formsOf(const QString &secret)
{
    QSet<QString> forms{secret};
    const QByteArray encoded = secret.toUtf8().toPercentEncoding();
    forms.insert(QString::fromLatin1(encoded));
    QString lowerHex = QString::fromLatin1(encoded);
    for (qsizetype i = lowerHex.indexOf(QLatin1Char('%')); i >= 0 && i + 2 < lowerHex.size();
         i = lowerHex.indexOf(QLatin1Char('%'), i + 1)) {
        lowerHex[i + 1] = lowerHex[i + 1].toLower();
        lowerHex[i + 2] = lowerHex[i + 2].toLower();
    }
    forms.insert(lowerHex);
    for (bool slash : {false, true})
        for (int hex : {0, 1, 2})
            forms.insert(jsonEscaped(secret, slash, hex));
    forms.remove(QString());
    return forms;
}

void rebuildForms(LogState &s)
{
    QSet<QString> all;
    for (const QString &secret : std::as_const(s.secrets))
        all.unite(formsOf(secret));
    s.forms = QStringList(all.begin(), all.end());
    std::sort(s.forms.begin(), s.forms.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

int hexAt(const QString &s, qsizetype at, int count)
{
    if (at + count > s.size())
        return -1;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const int d = hexDigit(s[at + i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

// A line with the escapes it may carry a text in undone (JSON's "\uXXXX" and
// "\"", percent-encoding, each up to a few levels deep), and where in the
// line each character came from: `from` has one more entry than `text`.
struct Decoded
{
    QString text;
    QList<qsizetype> from;
};

Decoded decodeOnce(const QString &s)
{
    Decoded d;
    d.text.reserve(s.size());
    d.from.reserve(s.size() + 1);
    for (qsizetype i = 0; i < s.size();) {
        d.from.append(i);
        const QChar c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            const QChar next = s[i + 1];
            if (next == u'u') {
                if (const int v = hexAt(s, i + 2, 4); v >= 0) {
                    d.text += QChar(char16_t(v));
                    i += 6;
                    continue;
                }
            } else if (QStringView(u"\"\\/'").contains(next)) {
                d.text += next;
                i += 2;
                continue;
            }
        } else if (c == u'%') {
            if (const int v = hexAt(s, i + 1, 2); v >= 0) {
                d.text += QChar(char16_t(v));
                i += 3;
                continue;
            }
        }
        d.text += c;
        ++i;
    }
    d.from.append(s.size());
    return d;
}

Decoded decoded(const QString &line)
{
    Decoded d = decodeOnce(line);
    for (int level = 1; level < 3; ++level) {
        Decoded deeper = decodeOnce(d.text);
        if (deeper.text.size() == d.text.size())
            break;
        for (qsizetype &f : deeper.from)
            f = d.from[f];
        d = std::move(deeper);
    }
    return d;
}

// Where, in the decoded text, the value after a separator at `at` lies: a
// quoted value to its closing quote, a bare one to the next delimiter.
QPair<qsizetype, qsizetype> valueAt(const QString &t, qsizetype at)
{
    if (at < t.size() && (t[at] == u'"' || t[at] == u'\'')) {
        const QChar quote = t[at];
        qsizetype end = at + 1;
        while (end < t.size() && t[end] != quote)
            end += t[end] == u'\\' ? 2 : 1;
        return {at + 1, qMin(end, t.size())};
    }
    qsizetype end = at;
    while (end < t.size() && !QStringView(u"&,;}] \t\r\n\"'<>").contains(t[end]))
        ++end;
    return {at, end};
}

// Masks, in the line as written, the value of every key whose name holds
// "token" in any case, and every registered secret in any case, each found
// in the line with its escapes undone.
QString maskDecodedLocked(const LogState &s, const QString &line)
{
    static const QRegularExpression tokenKey(QStringLiteral(R"((?<![A-Za-z0-9_])[A-Za-z0-9_.\-]*token[A-Za-z0-9_.\-]*["']?\s*[:=]\s*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const Decoded d = decoded(line);
    QList<QPair<qsizetype, qsizetype>> spans; // in the line
    for (auto it = tokenKey.globalMatch(d.text); it.hasNext();) {
        const auto [from, to] = valueAt(d.text, it.next().capturedEnd());
        if (to > from)
            spans.append({d.from[from], d.from[to]});
    }
    for (const QString &secret : s.secrets)
        for (qsizetype at = d.text.indexOf(secret, 0, Qt::CaseInsensitive); at >= 0;
             at = d.text.indexOf(secret, at + secret.size(), Qt::CaseInsensitive))
            spans.append({d.from[at], d.from[at + secret.size()]});
    if (spans.isEmpty())
        return line;
    std::sort(spans.begin(), spans.end());
    QString out;
    qsizetype done = 0;
    for (const auto &[from, to] : std::as_const(spans)) {
        if (to <= done)
            continue;
        if (from >= done) {
            out += QStringView(line).mid(done, from - done);
            out += QStringLiteral("***");
        }
        done = to;
    }
    out += QStringView(line).mid(done);
    return out;
}

QString redactLocked(const LogState &s, QString line)
{
    for (const QString &form : s.forms)
        line.replace(form, QStringLiteral("***"), Qt::CaseInsensitive);
    return maskDecodedLocked(s, line);
}

QString cutSuffix(qsizetype length)
{
    return QStringLiteral(" [... cut: %1 characters in all]").arg(length);
}

// A line longer than the limit keeps its head; a secret that runs across the
// cut is kept whole, so that it is redacted whole. `known` is the line or
// its head; nothing when a secret may run on past the head.
std::optional<QString> cutAndRedactLocked(const LogState &s, const QString &known, qsizetype length)
{
    if (length <= DebugLog::lineLimit) {
        if (known.size() < length)
            return std::nullopt;
        return redactLocked(s, known);
    }
    qsizetype cut = DebugLog::lineLimit;
    for (bool moved = true; moved;) {
        moved = false;
        for (const QString &form : s.forms) {
            for (qsizetype at = known.indexOf(form, qMax<qsizetype>(0, cut - form.size() + 1)); at >= 0 && at < cut;
                 at = known.indexOf(form, at + 1)) {
                if (at + form.size() > cut) {
                    cut = at + form.size();
                    moved = true;
                }
            }
        }
    }
    const qsizetype longest = s.forms.isEmpty() ? 0 : s.forms.first().size();
    if (known.size() < length && cut + longest - 1 > known.size())
        return std::nullopt;
    return redactLocked(s, known.left(cut)) + cutSuffix(length);
}

// Keeps the line among the recent ones; the sink to hand it to.
DebugLog::Sink keepLocked(LogState &s, const QString &clean)
{
    s.recent.append(clean);
    s.recentChars += clean.size();
    while (s.recent.size() > recentLimit || (s.recentChars > DebugLog::recentCharLimit && s.recent.size() > 1))
        s.recentChars -= s.recent.takeFirst().size();
    return s.sink;
}

void send(const DebugLog::Sink &sink, const QString &clean)
{
    if (sink) {
        sink(clean);
    } else {
        const QByteArray bytes = clean.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
}
} // namespace

void DebugLog::write(const QString &line)
{
    auto &s = state();
    QString clean;
    DebugLog::Sink sink;
    {
        QMutexLocker lock(&s.mutex);
        clean = *cutAndRedactLocked(s, line, line.size());
        sink = keepLocked(s, clean);
    }
    send(sink, clean);
}

void DebugLog::writeHead(const QString &head, qsizetype length, const std::function<QString()> &whole)
{
    auto &s = state();
    std::optional<QString> clean;
    DebugLog::Sink sink;
    {
        QMutexLocker lock(&s.mutex);
        clean = cutAndRedactLocked(s, head, qMax(length, head.size()));
        if (clean)
            sink = keepLocked(s, *clean);
    }
    if (!clean) {
        write(whole());
        return;
    }
    send(sink, *clean);
}

void DebugLog::error(const QString &line)
{
    write(QStringLiteral("ERROR ") + line);
}

void DebugLog::addSecret(const QString &secret)
{
    if (secret.isEmpty() || secret == QLatin1String("NULL") || secret.size() < 3)
        return;
    QMutexLocker lock(&state().mutex);
    if (state().secrets.contains(secret))
        return;
    state().secrets.insert(secret);
    rebuildForms(state());
}

void DebugLog::removeSecret(const QString &secret)
{
    QMutexLocker lock(&state().mutex);
    if (state().secrets.remove(secret))
        rebuildForms(state());
}

QString DebugLog::redact(QString line)
{
    QMutexLocker lock(&state().mutex);
    return redactLocked(state(), std::move(line));
}

QStringList DebugLog::recentLines()
{
    QMutexLocker lock(&state().mutex);
    return state().recent;
}

void DebugLog::clearRecent()
{
    QMutexLocker lock(&state().mutex);
    state().recent.clear();
    state().recentChars = 0;
}

void DebugLog::setSink(Sink sink)
{
    QMutexLocker lock(&state().mutex);
    state().sink = std::move(sink);
}
