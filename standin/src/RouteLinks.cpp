/*
 * Reads and changes the links between an account's routes and another table's rows, with the link
 * table and its id column given by a Table. Lists come back as text records through RecordRows,
 * ordered by routeID; toggle() links or unlinks one route that the account owns.
 */
#include "RouteLinks.h"

#include "OwnedRow.h"
#include "RecordRows.h"
#include "ScriptContext.h"
#include "Sql.h"

QJsonArray RouteLinks::allRoutes(const ScriptContext &ctx, qint64 accNum)
{
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT routeID, RouteName, RouteCity, RouteState FROM routes "
                                           "WHERE accNum = ? ORDER BY routeID"),
                            {accNum});
    return RecordRows::array(q);
}

QJsonArray RouteLinks::linkedRoutes(const ScriptContext &ctx, const Table &links, qint64 id)
{
    // The table and column names are written into the SQL text because they cannot be bound; only
    // the id is a parameter.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT r.routeID, r.RouteName, r.RouteCity, r.RouteState FROM routes r "
                                           "JOIN %1 l ON l.routeID = r.routeID WHERE l.%2 = ? ORDER BY r.routeID")
                                .arg(QLatin1String(links.table), QLatin1String(links.idColumn)),
                            {id});
    return RecordRows::array(q);
}

ScriptReply RouteLinks::toggle(ScriptContext &ctx, const Table &links, qint64 id, qint64 accNum)
{
    // The route must belong to accNum; otherwise nothing changes.
    const auto route = OwnedRow::id(ctx, QStringLiteral("routeID"), "routes", "routeID", accNum);
    if (!route)
        return ScriptReply::refusal(QStringLiteral("No such route in this account"));
    const QString status = ctx.field(QStringLiteral("status"));
    // Status "0" links and "1" unlinks; any other value changes nothing and is refused.
    if (status == QLatin1String("0"))
        Sql::exec(ctx.db(),
                  QStringLiteral("INSERT OR IGNORE INTO %1 (routeID, %2) VALUES (?, ?)")
                      .arg(QLatin1String(links.table), QLatin1String(links.idColumn)),
                  {*route, id});
    else if (status == QLatin1String("1"))
        Sql::exec(ctx.db(),
                  QStringLiteral("DELETE FROM %1 WHERE routeID = ? AND %2 = ?")
                      .arg(QLatin1String(links.table), QLatin1String(links.idColumn)),
                  {*route, id});
    else
        return ScriptReply::refusal(QStringLiteral("status must be 0 (link) or 1 (unlink)"));
    return ScriptReply::success();
}
