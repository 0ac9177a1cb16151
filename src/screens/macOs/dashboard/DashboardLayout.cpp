/*
 * Pure functions of window width and account level. For example, width 1400 at level "1" gives 5
 * open-order columns, while level "4" at the same width uses purchaseOrderColumns and gives 2.
 */
#include "DashboardLayout.h"

bool DashboardLayout::isWarehouse(const QString &level)
{
    return level == QLatin1String("4") || level == QLatin1String("5");
}

int DashboardLayout::openOrderColumns(int w, const QString &level)
{
    // Warehouse levels take the purchase-order column rules for their open orders as well.
    if (isWarehouse(level))
        return purchaseOrderColumns(w);
    if (w >= 1920)
        return 7;
    if (w >= 1280)
        return 5;
    if (w >= 960)
        return 4;
    return 2;
}

int DashboardLayout::purchaseOrderColumns(int w)
{
    if (w >= 1920)
        return 3;
    if (w >= 1280)
        return 2;
    if (w >= 960)
        return 1;
    return 2;
}

bool DashboardLayout::compactReport(int w)
{
    return w < 600;
}

int DashboardLayout::accountNameSize(int w)
{
    return w >= 1920 ? 24 : 18;
}
