/*
 * Checks that an id sent by a client names a row whose accNum is the caller's, so rows of other
 * accounts answer the same as missing ones. id parses the form field, then hands it to exists.
 */
#include "OwnedRow.h"

#include "ScriptContext.h"
#include "Sql.h"

bool OwnedRow::exists(const ScriptContext &ctx, const char *table, const char *idColumn, qint64 id, qint64 accNum)
{
    return Sql::scalar(ctx.db(),
                       QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND accNum = ?")
                           .arg(QLatin1String(table), QLatin1String(idColumn)),
                       {id, accNum})
        .isValid();
}

std::optional<qint64> OwnedRow::id(const ScriptContext &ctx, const QString &field, const char *table,
                                   const char *idColumn, qint64 accNum)
{
    const auto id = ScriptContext::parseId(ctx.field(field));
    if (!id || !exists(ctx, table, idColumn, *id, accNum))
        return std::nullopt;
    return id;
}
