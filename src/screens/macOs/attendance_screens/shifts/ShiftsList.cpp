/*
 * Lists shifts read from roster/getShifts.php and searched by ShiftName. Each card shows the
 * shift's name, its shiftNameID and a status dot. The add page is a new AddNewShift built from the
 * screen's current context.
 */
#include "ShiftsList.h"

#include "AddNewShift.h"
#include "JsonText.h"

ShiftsList::ShiftsList(const AccountContext &ctx, QWidget *parent)
    : AttendanceListScreen(ctx,
                           {QStringLiteral("roster/getShifts.php"), QStringLiteral("ShiftName"),
                            QStringLiteral("Search Shifts"),
                            Buttons{QStringLiteral("Add New Shift"), QStringLiteral("Active Shifts"),
                                    QStringLiteral("Disabled Shifts"), 0xF00D}},
                           parent)
{
}

Card ShiftsList::cardOf(const QJsonObject &shift) const
{
    Card c;
    c.title = JsonText::of(shift, QStringLiteral("ShiftName"));
    c.lines = {{0, QStringLiteral("shiftID : ") + JsonText::of(shift, QStringLiteral("shiftNameID"))}};
    c.dot = statusColour(shift);
    return c;
}

QWidget *ShiftsList::makeAddPage()
{
    return new AddNewShift(context());
}
