// Delivery routes: the account's routes, new routes and the customers on
// them. Every script checks the session and only touches rows of the
// caller's account; an id of another account is refused like a missing one.

#include "OwnedRow.h"
#include "RouteLinks.h"
#include "ScriptRegistry.h"
#include "Sql.h"

// `custId_SID` "0" asks for the routes alone (`accData`); a customer's id
// adds the routes that customer is on (`custData`).
STANDIN_SCRIPT_IDS("routes/getRoutes.php", "custId_SID={customers.custId_SID}")
STANDIN_SCRIPT("routes/getRoutes.php", getRoutes)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    ScriptReply reply = ScriptReply::success({{QStringLiteral("accData"), RouteLinks::allRoutes(ctx, caller->accNum)}});
    if (ctx.field(QStringLiteral("custId_SID")) == QLatin1String("0"))
        return reply;
    const auto cust = OwnedRow::id(ctx, QStringLiteral("custId_SID"), "customers", "custId_SID", caller->accNum);
    if (!cust)
        return ScriptReply::refusal(QStringLiteral("No such customer in this account"));
    reply.insert(QStringLiteral("custData"), RouteLinks::linkedRoutes(ctx, RouteLinks::customers, *cust));
    return reply;
}

STANDIN_SCRIPT("routes/addNewRoute.php", addNewRoute)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    for (const char *key : {"RouteName", "RouteCity", "RouteState"})
        if (ctx.field(QLatin1String(key)).trimmed().isEmpty())
            return ScriptReply::refusal(QStringLiteral("%1 is required").arg(QLatin1String(key)));
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("INSERT INTO routes (accNum, RouteName, RouteCity, RouteState) VALUES (?, ?, ?, ?)"),
                            {caller->accNum, ctx.field(QStringLiteral("RouteName")),
                             ctx.field(QStringLiteral("RouteCity")), ctx.field(QStringLiteral("RouteState"))});
    return ScriptReply::success({{QStringLiteral("routeID"), q.lastInsertId().toString()}});
}

STANDIN_SCRIPT_IDS("routes/assignRouteCustomer.php", "custId_SID={customers.custId_SID}", "routeID={routes.routeID}")
STANDIN_SCRIPT("routes/assignRouteCustomer.php", assignRouteCustomer)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto cust = OwnedRow::id(ctx, QStringLiteral("custId_SID"), "customers", "custId_SID", caller->accNum);
    if (!cust)
        return ScriptReply::refusal(QStringLiteral("No such customer in this account"));
    return RouteLinks::toggle(ctx, RouteLinks::customers, *cust, caller->accNum);
}
