#pragma once

#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

// The command line.
struct StandinOptions
{
    quint16 port = 0;
    QString dbPath;          // empty: a temporary file removed at exit
    bool demo = false;
    bool large = false;
    // The large data set's size as a multiple of its usual size, so a
    // benchmark can show how a path grows.
    double scale = 1;
    bool control = false;
    // What every control request must carry (ControlGate); set at start.
    QByteArray controlSecret;
    QString passkey = QStringLiteral("dovrelant-demo-passkey");
    QString serverVersion = QStringLiteral("1");
    QString botToken = QStringLiteral("000000:demo-bot-token");
    int otpTtlSeconds = 600;
    // Request bodies above this are refused (413) and never kept. The
    // biggest the client sends is a picture of up to 5 MB as Base64.
    qint64 maxBodyBytes = qint64(16) << 20;
    // The bodies held at once, over every connection: four of the largest.
    // Beyond it a new body is refused (503) until earlier ones are done.
    qint64 maxHeldBodyBytes() const
    {
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        return maxBodyBytes > most / 4 ? most : 4 * maxBodyBytes;
    }
    // Not empty: receive the purchase order of this number in the database
    // and exit, without listening (the demo's receiving).
    QString receivePurchase;

    // Parses the arguments after the program name; on a mistake returns
    // nothing and sets `error`.
    static std::optional<StandinOptions> parse(const QStringList &args, QString *error);
    static QString usage();
};
