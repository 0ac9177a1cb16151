#pragma once

#include "WorkedTime.h"

#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

class Decimal;

// One staff member's row of the weekly report: the hours worked on each day
// of the range, their total and the estimated pay.
struct WeeklyReportRow
{
    QString name;
    QList<WorkedTime::Micros> days; // one per day column
    WorkedTime::Micros total = 0;
    QString pay;                    // "$" and exactly two decimals

    // The texts after the name, one per column: the days, the total, the pay.
    QStringList attendance() const;
    // A worked time as its cell shows it: "NA" for none.
    static QString cellText(WorkedTime::Micros worked);

    // One "yyyy-MM-dd" key per calendar day from first to last, both included.
    static QStringList dayKeys(const QDate &first, const QDate &last);
    // "EEE (dd MMM)" in US English: Mon (06 May).
    static QString dayHead(const QDate &day);
    // Total whole seconds x wage / 3600, exactly, "$" and two decimals.
    static QString payText(WorkedTime::Micros total, const Decimal &wage);

    // The rows for `days`, one per member of `staffList` in order. A shift
    // counts wholly on the day it starts. A member whose wage is no number,
    // and a shift whose times cannot be read, are left out (and named in
    // `skipped`, without any personal code); everyone else still shows.
    static QList<WeeklyReportRow> build(const QStringList &days, const QJsonArray &staffList, const QJsonArray &roster,
                                        QStringList *skipped);
};
