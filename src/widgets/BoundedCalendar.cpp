/*
 * A US English calendar with Sunday-first weeks; dates that offers() rejects are painted by hand
 * in disabled colours.
 */
#include "BoundedCalendar.h"

#include "Theme.h"

#include <QLocale>
#include <QPainter>

BoundedCalendar::BoundedCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setFirstDayOfWeek(Qt::Sunday);
}

void BoundedCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    if (offers(date)) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    // save() and restore() keep this cell's pen and fill from reaching later cells.
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Disabled, QPalette::Window));
    // The theme gives disabled text the colour of any other text.
    painter->setPen(Theme::iconDisabled);
    // Only the day number is drawn, centred in the cell.
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
