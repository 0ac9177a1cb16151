#include "DebugLog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <cstdio>

namespace {
struct LogState
{
    QMutex mutex;
    QSet<QString> secrets;
    QStringList recent;
    DebugLog::Sink sink;
};

LogState &state()
{
    static LogState s;
    return s;
}

constexpr int recentLimit = 2000;
} // namespace

void DebugLog::write(const QString &line)
{
    auto &s = state();
    QString clean;
    DebugLog::Sink sink;
    {
        QMutexLocker lock(&s.mutex);
        clean = line;
        for (const auto &secret : std::as_const(s.secrets))
            clean.replace(secret, QStringLiteral("***"));
        s.recent.append(clean);
        if (s.recent.size() > recentLimit)
            s.recent.removeFirst();
        sink = s.sink;
    }
    if (sink) {
        sink(clean);
    } else {
        const QByteArray bytes = clean.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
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
    state().secrets.insert(secret);
    // Percent-encoded forms show up in addresses and form bodies.
    const QString encoded = QString::fromLatin1(secret.toUtf8().toPercentEncoding());
    if (encoded != secret)
        state().secrets.insert(encoded);
}

void DebugLog::removeSecret(const QString &secret)
{
    QMutexLocker lock(&state().mutex);
    state().secrets.remove(secret);
    state().secrets.remove(QString::fromLatin1(secret.toUtf8().toPercentEncoding()));
}

QString DebugLog::redact(QString line)
{
    QMutexLocker lock(&state().mutex);
    for (const auto &secret : std::as_const(state().secrets))
        line.replace(secret, QStringLiteral("***"));
    return line;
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
}

void DebugLog::setSink(Sink sink)
{
    QMutexLocker lock(&state().mutex);
    state().sink = std::move(sink);
}
