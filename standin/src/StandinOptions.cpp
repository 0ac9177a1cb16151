/*
 * Turns the program's arguments into StandinOptions, walking them left to right. Flags set
 * booleans, and options that take a value consume the next argument; repeating an option keeps its
 * last value. The first mistake stops the parse, returns nothing and leaves a message in `error`.
 * --help also returns nothing, with the usage text as that message. Checks that involve two
 * options run after the loop.
 */
#include "StandinOptions.h"

std::optional<StandinOptions> StandinOptions::parse(const QStringList &args, QString *error)
{
    StandinOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Moves `i` onto the value it takes, so the loop's own ++i then lands on the next option.
        // With no argument left, as when "--port" is last, it reports "--port needs a value".
        auto next = [&](QString *out) {
            if (i + 1 >= args.size()) {
                *error = a + QStringLiteral(" needs a value");
                return false;
            }
            *out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--demo")) {
            o.demo = true;
        } else if (a == QLatin1String("--large")) {
            o.large = true;
        } else if (a == QLatin1String("--scale")) {
            if (!next(&v))
                return std::nullopt;
            bool ok = false;
            o.scale = v.toDouble(&ok);
            // The range is negated so that NaN, for which both comparisons are false, is refused
            // along with values like "0.005" or "17".
            if (!ok || !(o.scale >= 0.01 && o.scale <= 16)) {
                *error = QStringLiteral("--scale takes a number from 0.01 to 16");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--control")) {
            o.control = true;
        } else if (a == QLatin1String("--port")) {
            if (!next(&v))
                return std::nullopt;
            bool ok = false;
            const uint p = v.toUInt(&ok);
            // toUInt already refuses negatives and text; "70000" gets past it but is refused here.
            // 0 is accepted.
            if (!ok || p > 65535) {
                *error = QStringLiteral("--port takes a number from 0 to 65535");
                return std::nullopt;
            }
            o.port = quint16(p);
        } else if (a == QLatin1String("--db")) {
            if (!next(&o.dbPath))
                return std::nullopt;
        } else if (a == QLatin1String("--passkey")) {
            if (!next(&o.passkey))
                return std::nullopt;
        } else if (a == QLatin1String("--server-version")) {
            if (!next(&o.serverVersion))
                return std::nullopt;
        } else if (a == QLatin1String("--bot-token")) {
            if (!next(&o.botToken))
                return std::nullopt;
        } else if (a == QLatin1String("--otp-ttl-seconds")) {
            if (!next(&v))
                return std::nullopt;
            bool ok = false;
            o.otpTtlSeconds = v.toInt(&ok);
            // Zero is accepted, while "-5" parses but is refused here.
            if (!ok || o.otpTtlSeconds < 0) {
                *error = QStringLiteral("--otp-ttl-seconds takes a whole number of seconds");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--max-body-bytes")) {
            if (!next(&v))
                return std::nullopt;
            bool ok = false;
            o.maxBodyBytes = v.toLongLong(&ok);
            // The smallest limit accepted is 1 byte; "0" parses but is refused.
            if (!ok || o.maxBodyBytes < 1) {
                *error = QStringLiteral("--max-body-bytes takes a whole number of bytes above 0");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--receive-purchase")) {
            if (!next(&o.receivePurchase))
                return std::nullopt;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            *error = usage();
            return std::nullopt;
        } else {
            *error = QStringLiteral("unknown argument: ") + a;
            return std::nullopt;
        }
    }
    // This is checked after the loop, so order does not matter: "--scale 2 --large" passes,
    // "--scale 2" alone fails, and "--scale 1" alone passes because it equals the default.
    if (o.scale != 1 && !o.large) {
        *error = QStringLiteral("--scale sizes the large data set: it needs --large");
        return std::nullopt;
    }
    return o;
}

QString StandinOptions::usage()
{
    return QStringLiteral(
        "usage: dovrelant-standin [--port N] [--db PATH] [--demo] [--large [--scale F]] [--control]\n"
        "                         [--passkey TEXT] [--server-version TEXT] [--bot-token TEXT]\n"
        "                         [--otp-ttl-seconds N] [--max-body-bytes N]\n"
        "       dovrelant-standin --db PATH --receive-purchase PO-NUMBER");
}
