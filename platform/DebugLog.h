#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The one way diagnostic lines leave the program. Every line passes through
// the redaction of registered secrets (sign-in token, bot token, pass key) in
// every form they are written in (plain, percent-encoded, JSON-escaped, in
// any case), and the value of every key whose name holds "token", however
// the key and its value are written (JSON, form text, escaped, upper-cased),
// is masked too, so no caller can leak one by logging a reply body or an
// error string. A line longer than lineLimit is cut, and the lines kept are
// bounded in size.
class DebugLog
{
public:
    static constexpr qsizetype lineLimit = 8000;
    static constexpr qsizetype recentCharLimit = 4 * 1024 * 1024;

    static void write(const QString &line);
    static void error(const QString &line); // prefixed "ERROR"
    // A line too long to be worth making whole (a reply of megabytes), given
    // by its first characters and its length: written as write() writes the
    // whole line. `whole` makes the line, asked for only when a secret may
    // run on past the head.
    static void writeHead(const QString &head, qsizetype length, const std::function<QString()> &whole);

    // Registers a secret that must never appear in a line; empty texts and
    // the placeholder "NULL" are ignored.
    static void addSecret(const QString &secret);
    static void removeSecret(const QString &secret);
    static QString redact(QString line);

    // Lines written since start (the newest, bounded in count and size), for
    // tests and diagnostics.
    static QStringList recentLines();
    static void clearRecent();

    using Sink = std::function<void(const QString &)>;
    static void setSink(Sink sink); // default: standard error
};
