#pragma once

#include "RouteChecklist.h"

// The route checklist of one customer, pushed from an enabled customer's card.
class AssignRouteCustomer : public RouteChecklist
{
    Q_OBJECT
public:
    AssignRouteCustomer(const AccountContext &ctx, const QString &custId, QWidget *parent = nullptr)
        : RouteChecklist(ctx, custId,
                         {QStringLiteral("routes/getRoutes.php"), QStringLiteral("routes/assignRouteCustomer.php"),
                          QStringLiteral("custId_SID"), QStringLiteral("custData"), QStringLiteral("accData")},
                         parent)
    {
    }
};
