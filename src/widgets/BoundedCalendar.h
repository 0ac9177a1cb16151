#pragma once

#include <QCalendarWidget>

// The calendar of both date pickers. Weeks start on Sunday and names are
// US English whatever the machine's locale, as every date the client shows
// is written in en_US; days outside [minimum, maximum] are drawn greyed, as
// the calendar ignores taps on them.
class BoundedCalendar : public QCalendarWidget
{
public:
    explicit BoundedCalendar(QWidget *parent = nullptr);
    bool offers(QDate date) const { return date >= minimumDate() && date <= maximumDate(); }

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
};
