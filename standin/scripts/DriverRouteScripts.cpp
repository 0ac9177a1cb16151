// The routes a driver drives. Every script checks the session and only
// touches rows of the caller's account.

#include "OwnedRow.h"
#include "RouteLinks.h"
#include "ScriptRegistry.h"

// `accData` is the driver's own routes, `allRoutes` every route.
STANDIN_SCRIPT_IDS("drivers/getRoutesAssignData.php", "driver_ID={drivers.driver_ID}")
STANDIN_SCRIPT("drivers/getRoutesAssignData.php", getRoutesAssignData)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    // The driver must belong to the caller's account before any route data is read.
    const auto driver = OwnedRow::id(ctx, QStringLiteral("driver_ID"), "drivers", "driver_ID", caller->accNum);
    if (!driver)
        return ScriptReply::refusal(QStringLiteral("No such driver in this account"));
    // accData holds the routes linked to this driver and allRoutes holds those of the account, so
    // the client can mark which of all routes are assigned.
    return ScriptReply::success({{QStringLiteral("accData"), RouteLinks::linkedRoutes(ctx, RouteLinks::drivers, *driver)},
                                 {QStringLiteral("allRoutes"), RouteLinks::allRoutes(ctx, caller->accNum)}});
}

STANDIN_SCRIPT_IDS("drivers/assignDriverRoutes.php", "driver_ID={drivers.driver_ID}", "routeID={routes.routeID}")
STANDIN_SCRIPT("drivers/assignDriverRoutes.php", assignDriverRoutes)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto driver = OwnedRow::id(ctx, QStringLiteral("driver_ID"), "drivers", "driver_ID", caller->accNum);
    if (!driver)
        return ScriptReply::refusal(QStringLiteral("No such driver in this account"));
    // Only the driver is checked here. RouteLinks::toggle gets the account number along with it,
    // and its reply is returned unchanged.
    return RouteLinks::toggle(ctx, RouteLinks::drivers, *driver, caller->accNum);
}
