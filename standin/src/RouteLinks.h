#pragma once

#include "ScriptReply.h"

#include <QJsonArray>

class ScriptContext;

// Who is on which delivery route: customers (route_customers) and drivers
// (route_drivers), linked and unlinked by the same rule.
namespace RouteLinks {
struct Table
{
    const char *table;    // link table
    const char *idColumn; // the customer's or driver's id in it
};
inline constexpr Table customers{"route_customers", "custId_SID"};
inline constexpr Table drivers{"route_drivers", "driver_ID"};

// Every route of the account, in the order they were made.
QJsonArray allRoutes(const ScriptContext &ctx, qint64 accNum);
// The routes `id` is on, in the same order.
QJsonArray linkedRoutes(const ScriptContext &ctx, const Table &links, qint64 id);
// `routeID` a route of the account and `status` "0" (link) or "1" (unlink);
// a link that is already as asked stays so and succeeds.
ScriptReply toggle(ScriptContext &ctx, const Table &links, qint64 id, qint64 accNum);
}
