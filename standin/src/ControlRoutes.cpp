/*
 * Serves the control requests: handle picks a route by its name and by whether the method is POST,
 * reads the query or form fields it needs, and answers with compact JSON. The fault route turns
 * form fields into a Fault through parseFault, whose small checkers stop at the first malformed
 * field and leave its message in the caller's error string. The other routes read or clear the
 * shared fault table, request log, chat record and database, all held by reference.
 */
#include "ControlRoutes.h"

#include "FixtureUpsert.h"
#include "ScriptDirectory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <type_traits>

namespace {

HttpAnswer json(const QJsonObject &o, int status = 200)
{
    return {status, "application/json", QJsonDocument(o).toJson(QJsonDocument::Compact)};
}

// Every refusal of bad input has the same shape: status false, a message and HTTP 400.
HttpAnswer bad(const QString &message)
{
    return json({{QStringLiteral("status"), false}, {QStringLiteral("message"), message}}, 400);
}

} // namespace

std::optional<Fault> ControlRoutes::parseFault(const FormFields &fields, QString *error)
{
    Fault f;
    // A missing key leaves the Fault's own value in place. A present key must parse as a whole
    // number inside [min, max] and is then cast to the type the pointer targets, so one checker
    // fills int and qint64 fields alike.
    const auto number = [&](const char *key, qint64 min, qint64 max, auto *out) {
        const QString k = QString::fromLatin1(key);
        if (!fields.contains(k))
            return true;
        bool ok = false;
        const qint64 v = fields.value(k).toLongLong(&ok);
        if (!ok || v < min || v > max) {
            *error = k + QStringLiteral(" must be a whole number from %1 to %2").arg(min).arg(max);
            return false;
        }
        *out = static_cast<std::remove_pointer_t<decltype(out)>>(v);
        return true;
    };
    const auto base64 = [&](const char *key, QByteArray *out) {
        const QString k = QString::fromLatin1(key);
        if (!fields.contains(k))
            return true;
        // AbortOnBase64DecodingErrors makes any character outside the Base64 alphabet fail the
        // decode instead of being skipped.
        auto decoded = QByteArray::fromBase64Encoding(fields.value(k).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            *error = k + QStringLiteral(" must be Base64");
            return false;
        }
        *out = *decoded;
        return true;
    };
    // Header values go onto the wire as they are: a line break would start
    // a header of its own.
    const auto headerValue = [&](const char *key, QByteArray *out) {
        const QString k = QString::fromLatin1(key);
        *out = fields.value(k).toUtf8();
        if (out->contains('\r') || out->contains('\n')) {
            *error = k + QStringLiteral(" must be one line");
            return false;
        }
        return true;
    };
    // -1 marks status as not given, since every accepted value lies from 100 to 599; only then is
    // the Fault's status set.
    int status = -1;
    if (!number("status", 100, 599, &status) || !number("delayMs", 0, 600000, &f.delayMs)
        || !number("dripBytes", 1, 1 << 20, &f.dripBytes) || !number("dripMs", 1, 60000, &f.dripMs)
        || !number("oversizeBytes", 1, qint64(1) << 32, &f.oversizeBytes))
        return std::nullopt;
    if (status >= 0)
        f.status = status;
    // The two drip values must be both positive or both not; their checkers accept only 1 and up.
    if ((f.dripBytes > 0) != (f.dripMs > 0)) {
        *error = QStringLiteral("dripBytes and dripMs go together");
        return std::nullopt;
    }
    if (fields.contains(QStringLiteral("body")))
        f.body = fields.value(QStringLiteral("body")).toUtf8();
    // When both body and bodyBase64 are sent, the decoded bytes win because they are assigned
    // last; an empty bodyBase64 empties the body.
    QByteArray raw;
    if (!base64("bodyBase64", &raw))
        return std::nullopt;
    if (fields.contains(QStringLiteral("bodyBase64")))
        f.body = raw;
    if (!base64("insertBase64", &f.insertBytes))
        return std::nullopt;
    f.insertAfter = fields.value(QStringLiteral("after")).toUtf8();
    // An empty after counts as missing, so insertBase64 sent with after= is refused.
    if (f.insertBytes.isEmpty() != f.insertAfter.isEmpty()) {
        *error = QStringLiteral("insertBase64 and after go together");
        return std::nullopt;
    }
    if (fields.contains(QStringLiteral("contentType"))) {
        QByteArray type;
        if (!headerValue("contentType", &type))
            return std::nullopt;
        f.contentType = type;
    }
    if (!headerValue("redirect", &f.redirect))
        return std::nullopt;
    // The 3xx rule applies only when a status was given; a redirect with no status passes.
    if (!f.redirect.isEmpty() && f.status && (*f.status < 300 || *f.status > 399)) {
        *error = QStringLiteral("a redirect takes a 3xx status");
        return std::nullopt;
    }
    f.removeKey = fields.value(QStringLiteral("removeKey"));
    f.setKey = fields.value(QStringLiteral("setKey"));
    if (!f.setKey.isEmpty()) {
        f.setValue = fields.value(QStringLiteral("value")).toUtf8();
        QJsonParseError err;
        // Wrapping the text in brackets lets a bare scalar parse: value=true checks as [true],
        // while value=abc fails as [abc].
        QJsonDocument::fromJson("[" + f.setValue + "]", &err);
        if (err.error != QJsonParseError::NoError) {
            *error = QStringLiteral("value must be JSON text, such as true, \"x\" or []");
            return std::nullopt;
        }
    }
    // Only the exact text 1 turns these flags on; yes or true leave them off.
    f.hang = fields.value(QStringLiteral("hang")) == QLatin1String("1");
    f.reset = fields.value(QStringLiteral("reset")) == QLatin1String("1");
    f.once = fields.value(QStringLiteral("once")) == QLatin1String("1");
    return f;
}

HttpAnswer ControlRoutes::handle(const QByteArray &method, const QString &route, const QUrlQuery &query,
                                 const FormFields &fields)
{
    // Any method other than POST counts as a read here, so the read routes answer to it too.
    const bool post = method == "POST";
    if (route == QLatin1String("fault") && post) {
        const QString script = fields.value(QStringLiteral("script"));
        if (script.isEmpty())
            return bad(QStringLiteral("script is missing"));
        QString error;
        const auto fault = parseFault(fields, &error);
        if (!fault)
            return bad(error);
        m_faults.set(script, *fault);
        return json({{QStringLiteral("status"), true}});
    }
    if (route == QLatin1String("reset") && post) {
        // The release callback runs after the tables are emptied, and only if one was set through
        // onReset.
        m_faults.clear();
        m_log.clear();
        m_chat.clear();
        if (m_onReset)
            m_onReset();
        return json({{QStringLiteral("status"), true}});
    }
    if (route == QLatin1String("requests") && !post) {
        const QString script = query.queryItemValue(QStringLiteral("script"), QUrl::FullyDecoded);
        return json({{QStringLiteral("requests"), m_log.toJson(script)}});
    }
    if (route == QLatin1String("otp") && !post) {
        // Spaces around the email and its letter case do not matter against lower-case keys; when
        // no code is held, the answer is 404 with a null code.
        const QString email = query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded).trimmed().toLower();
        const auto it = m_state.lastCodes.constFind(email);
        if (it == m_state.lastCodes.cend())
            return json({{QStringLiteral("code"), QJsonValue::Null}}, 404);
        return json({{QStringLiteral("code"), it.value()}});
    }
    if (route == QLatin1String("scripts") && !post) {
        // A missing or non-numeric accNum becomes 0.
        const qint64 accNum = query.queryItemValue(QStringLiteral("accNum")).toLongLong();
        return json({{QStringLiteral("scripts"), ScriptDirectory::scripts(m_state.db, accNum)}});
    }
    if (route == QLatin1String("digest") && !post)
        return json({{QStringLiteral("digest"), ScriptDirectory::digest(m_state.db)}});
    if (route == QLatin1String("chat") && !post)
        return json({{QStringLiteral("messages"), m_chat.messages()}});
    if (route == QLatin1String("upsert") && post) {
        QJsonParseError err;
        const QJsonDocument row = QJsonDocument::fromJson(fields.value(QStringLiteral("row")).toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !row.isObject())
            return bad(QStringLiteral("row must be a JSON object"));
        const QJsonObject result = FixtureUpsert::run(m_state.db, fields.value(QStringLiteral("table")), row.object());
        // The HTTP status follows the result's own status flag: 200 when true, 400 otherwise.
        return json(result, result.value(QStringLiteral("status")).toBool() ? 200 : 400);
    }
    return json({{QStringLiteral("status"), false}, {QStringLiteral("message"), QStringLiteral("no such control route")}},
                404);
}
