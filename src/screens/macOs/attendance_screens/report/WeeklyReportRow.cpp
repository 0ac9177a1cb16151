/*
 * Turns the server's staff list and roster into rows of the weekly report. Shifts are summed per
 * member and day through hash lookups keyed by staff number and day key. Each member then gets a
 * row with those days, their total and a pay text. Unreadable shifts and wages are named in
 * skipped.
 */
#include "WeeklyReportRow.h"

#include "Decimal.h"
#include "JsonText.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QLocale>

QStringList WeeklyReportRow::attendance() const
{
    QStringList cells;
    cells.reserve(days.size() + 2);
    for (WorkedTime::Micros d : days)
        cells << cellText(d);
    // The total uses the same text rule as a day, so a member with no work also reads "NA" in the
    // total.
    cells << cellText(total) << pay;
    return cells;
}

QString WeeklyReportRow::cellText(WorkedTime::Micros worked)
{
    // Zero reads "NA", whether there was no shift or the shifts added up to nothing.
    return worked == 0 ? QStringLiteral("NA") : WorkedTime::text(worked);
}

QStringList WeeklyReportRow::dayKeys(const QDate &first, const QDate &last)
{
    QStringList keys;
    // Whole calendar days: a change of the clocks never skips or repeats one.
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1))
        keys << d.toString(QStringLiteral("yyyy-MM-dd"));
    return keys;
}

QString WeeklyReportRow::dayHead(const QDate &day)
{
    // A fixed US English locale, so day and month names do not follow the system language: 6 May
    // 2024 gives "Mon (06 May)".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("ddd (dd MMM)"));
}

QString WeeklyReportRow::payText(WorkedTime::Micros total, const Decimal &wage)
{
    // Whole seconds times the wage, divided by 3600 to two decimals: 8 hours is 28800 s, which at
    // 25.50 makes 734400 and then 204.00.
    const Decimal seconds = Decimal::fromInt(WorkedTime::wholeSeconds(total));
    return u'$' + (seconds * wage).dividedBy(3600, 2).money();
}

QList<WeeklyReportRow> WeeklyReportRow::build(const QStringList &days, const QJsonArray &staffList,
                                              const QJsonArray &roster, QStringList *skipped)
{
    // Maps each day key to its column, so a shift finds its column in one lookup.
    QHash<QString, int> dayIndex;
    dayIndex.reserve(days.size());
    for (int i = 0; i < days.size(); ++i)
        dayIndex.insert(days.at(i), i);

    // Each member's worked time per day, in one pass over the shifts.
    QHash<QString, QList<WorkedTime::Micros>> perStaff;
    perStaff.reserve(staffList.size());
    for (const QJsonValue &s : staffList) {
        // A member without a number owns no shifts, not those without one.
        const QString staffNum = JsonText::forField(s.toObject(), QStringLiteral("staffNum"));
        if (!staffNum.isEmpty())
            perStaff.insert(staffNum, QList<WorkedTime::Micros>(days.size(), 0));
    }
    WorkedTime::StampReader stamps; // a month of shifts shares a month of days
    for (const QJsonValue &v : roster) {
        const QJsonObject r = v.toObject();
        const auto member = perStaff.find(JsonText::forField(r, QStringLiteral("staffNum")));
        // Shifts whose number is not in the staff list are passed over without a note in skipped.
        if (member == perStaff.end())
            continue;
        const QString start = JsonText::of(r, QStringLiteral("startTime"));
        const auto worked = stamps.worked(start, JsonText::of(r, QStringLiteral("endTime")),
                                          JsonText::of(r, QStringLiteral("breaksLen")));
        if (!worked) {
            if (skipped)
                *skipped << QStringLiteral("shift %1: a time or the breaks cannot be read")
                                .arg(JsonText::of(r, QStringLiteral("jobNumber")));
            continue;
        }
        // A readable start is a time stamp, so its date is the only day key it can hold.
        const auto day = dayIndex.constFind(start.left(10));
        // A shift that starts outside the range is also dropped without a note.
        if (day != dayIndex.cend())
            (*member)[*day] += *worked;
    }

    QList<WeeklyReportRow> rows;
    rows.reserve(staffList.size());
    for (const QJsonObject &staff : JsonText::objectRows(staffList, QStringLiteral("staff"))) {
        const QString staffNum = JsonText::forField(staff, QStringLiteral("staffNum"));
        const auto wage = Decimal::parse(JsonText::of(staff, QStringLiteral("perHourWage")));
        if (!wage) {
            if (skipped)
                *skipped << QStringLiteral("staff %1: the wage per hour is no number").arg(staffNum);
            continue;
        }
        WeeklyReportRow row;
        row.name = JsonText::orElse(staff, QStringLiteral("Name"), QStringLiteral("Unknown"));
        // A member with no staff number, or none of whose shifts counted, gets zeros for every
        // day.
        row.days = perStaff.value(staffNum, QList<WorkedTime::Micros>(days.size(), 0));
        for (WorkedTime::Micros d : std::as_const(row.days))
            row.total += d;
        // The pay is worked out from the microsecond total of the same days the row shows.
        row.pay = payText(row.total, *wage);
        rows.append(std::move(row));
    }
    return rows;
}
