#pragma once

#include "RouteChecklist.h"

// The route checklist of one driver, pushed from a driver's card.
class AssignDriverRoutes : public RouteChecklist
{
    Q_OBJECT
public:
    AssignDriverRoutes(const AccountContext &ctx, const QString &driverId, QWidget *parent = nullptr)
        : RouteChecklist(ctx, driverId,
                         {QStringLiteral("drivers/getRoutesAssignData.php"), QStringLiteral("drivers/assignDriverRoutes.php"),
                          QStringLiteral("driver_ID"), QStringLiteral("accData"), QStringLiteral("allRoutes")},
                         parent)
    {
    }
};
