#pragma once

#include "OverlayDialog.h"

#include <QDate>
#include <functional>
#include <optional>
#include <utility>

class QCalendarWidget;
class QLabel;
class QPushButton;

// Picking a range of days in an in-window dialog: a calendar limited to
// [first, last]; the first tap sets the range's first day, the second its
// last (a day before the first starts the range again), and the days
// between are marked. "Save" hands back both days once a range is whole;
// "Cancel", Esc or a tap outside hands back nothing. The answer comes once,
// and only while the widget the picker was opened from lives.
class DateRangeDialog : public OverlayDialog
{
    Q_OBJECT
public:
    using Range = std::pair<QDate, QDate>;
    using Picked = std::function<void(std::optional<Range> range)>;

    static DateRangeDialog *pick(QWidget *origin, QDate first, QDate last, Picked picked);

    // What a tap on a day of the calendar does.
    void tapDay(const QDate &day);
    std::optional<Range> range() const;

    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *rangeLabel() const { return m_label; }

private:
    DateRangeDialog(QDate first, QDate last);
    void mark();

    QCalendarWidget *m_calendar;
    QLabel *m_label;
    QPushButton *m_save;
    QPushButton *m_cancel;
    QDate m_start, m_end;
    QDate m_markedFrom, m_markedTo;
};
