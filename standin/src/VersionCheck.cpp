/*
 * Compares dotted numeric versions and answers the version request. answer gives "denied" on a
 * wrong passkey. Otherwise it gives "pass" when the sent version is at least the server's, and
 * "update" in every other case, including when either version fails to parse.
 */
#include "VersionCheck.h"

#include <QList>

namespace {

std::optional<QList<qint64>> parts(const QString &v)
{
    QList<qint64> out;
    const QStringList pieces = v.split(u'.');
    for (const QString &p : pieces) {
        // Empty pieces ("", "1..2") and pieces of over nine digits are refused, so toLongLong
        // cannot overflow.
        if (p.isEmpty() || p.size() > 9)
            return std::nullopt;
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        out.append(p.toLongLong());
    }
    return out;
}

} // namespace

std::optional<int> VersionCheck::compare(const QString &a, const QString &b)
{
    const auto pa = parts(a.trimmed());
    const auto pb = parts(b.trimmed());
    if (!pa || !pb)
        return std::nullopt;
    for (qsizetype i = 0; i < qMax(pa->size(), pb->size()); ++i) {
        // Missing parts count as zero: "2" equals "2.0", and "3" against "2.1" compares 3 with 2.
        const qint64 x = i < pa->size() ? pa->at(i) : 0;
        const qint64 y = i < pb->size() ? pb->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

ScriptReply VersionCheck::answer(const StandinOptions &options, const FormFields &fields)
{
    QString status;
    if (fields.value(QStringLiteral("passkey")) != options.passkey) {
        status = QStringLiteral("denied");
    } else {
        const auto cmp = compare(fields.value(QStringLiteral("appversion")), options.serverVersion);
        status = (cmp && *cmp >= 0) ? QStringLiteral("pass") : QStringLiteral("update");
    }
    return {200, QJsonObject{{QStringLiteral("status"), status},
                             {QStringLiteral("appversion"), options.serverVersion}}};
}
