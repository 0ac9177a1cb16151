/*
 * Turns a level code into its display name by exact text match; any other text, empty included,
 * gives "Unknown".
 */
#include "AccountLevel.h"

QString AccountLevel::name(const QString &code)
{
    if (code == admin)
        return QStringLiteral("Admin");
    if (code == manager)
        return QStringLiteral("Manager");
    if (code == sales)
        return QStringLiteral("Sales");
    if (code == warehouseManager)
        return QStringLiteral("Warehouse Manager");
    if (code == warehouseStaff)
        return QStringLiteral("Warehouse Staff");
    if (code == driver)
        return QStringLiteral("Driver");
    return QStringLiteral("Unknown");
}
