/*
 * Builds the range picker and keeps its state in m_start and m_end, where a valid start with an
 * invalid end is a half-picked range. Each calendar click goes through tapDay, which updates those
 * two dates; mark then redraws the highlighted days, enables Save only for a whole range and
 * rewrites the label. pick opens the dialog and reports range() once it is accepted, or nullopt
 * otherwise, and only while the origin still lives.
 */
#include "DateRangeDialog.h"

#include "BoundedCalendar.h"
#include "TimeText.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

DateRangeDialog::DateRangeDialog(QDate first, QDate last)
{
    setObjectName(QStringLiteral("dateRangeDialog"));
    setDismissOnTapOutside(true);
    auto *heading = new QLabel(QStringLiteral("Select Date Range"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    heading->setFont(f);
    body()->addWidget(heading);
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("rangeLabel"));
    body()->addWidget(m_label);
    m_calendar = new BoundedCalendar;
    m_calendar->setObjectName(QStringLiteral("rangeCalendar"));
    m_calendar->setGridVisible(true);
    m_calendar->setDateRange(first, last);
    // The calendar opens on last, but no range exists until a tap.
    m_calendar->setSelectedDate(last);
    m_calendar->setMinimumSize(460, 320);
    body()->addWidget(m_calendar);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_save = new QPushButton(QStringLiteral("Save"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    for (QPushButton *b : {m_cancel, m_save}) {
        b->setMinimumHeight(36);
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b);
    }
    body()->addLayout(row);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangeDialog::tapDay);
    connect(m_cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &OverlayDialog::accept);
    // With both ends invalid, mark clears nothing and highlights nothing, disables Save and shows
    // the first prompt.
    mark();
}

DateRangeDialog *DateRangeDialog::pick(QWidget *origin, QDate first, QDate last, Picked picked)
{
    auto *dialog = new DateRangeDialog(first, last);
    QPointer<QWidget> from(origin);
    // One answer however the dialog closes.
    connect(dialog, &OverlayDialog::finished, dialog, [dialog, from, picked](int result) {
        if (from && picked)
            picked(result ? dialog->range() : std::nullopt);
    });
    dialog->open(origin);
    return dialog;
}

void DateRangeDialog::tapDay(const QDate &day)
{
    // A day outside the calendar's minimum and maximum changes nothing.
    if (!day.isValid() || day < m_calendar->minimumDate() || day > m_calendar->maximumDate())
        return;
    // A new range starts when nothing is picked, when a range is already whole, or when the day is
    // before the start; otherwise the day ends the range. With the 10th as start, a tap on the
    // 14th gives 10 to 14, a tap on the 8th makes the 8th the new start, and a tap on the 10th
    // itself gives a one-day range.
    if (!m_start.isValid() || m_end.isValid() || day < m_start) {
        m_start = day;
        m_end = QDate();
    } else {
        m_end = day;
    }
    m_calendar->setSelectedDate(day);
    mark();
}

std::optional<DateRangeDialog::Range> DateRangeDialog::range() const
{
    if (!m_start.isValid() || !m_end.isValid())
        return std::nullopt;
    return Range{m_start, m_end};
}

void DateRangeDialog::mark()
{
    // The days highlighted last time are reset to the default format first, so a shrunk or
    // restarted range leaves no stale highlight; m_markedFrom and m_markedTo record exactly which
    // days were painted.
    if (m_markedFrom.isValid())
        for (QDate d = m_markedFrom; d <= m_markedTo; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, QTextCharFormat());
    m_markedFrom = m_start;
    // A half-picked range highlights only its first day.
    m_markedTo = m_end.isValid() ? m_end : m_start;
    if (m_markedFrom.isValid()) {
        QTextCharFormat inRange;
        inRange.setBackground(QColor(0xbb, 0xde, 0xfb));
        inRange.setFontWeight(QFont::Bold);
        for (QDate d = m_markedFrom; d <= m_markedTo; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, inRange);
    }
    // Save follows range() and is enabled only when both ends are set.
    m_save->setEnabled(range().has_value());
    if (!m_start.isValid())
        m_label->setText(QStringLiteral("Tap the first day, then the last"));
    else if (!m_end.isValid())
        m_label->setText(TimeText::date(m_start) + QStringLiteral(" to ... (tap the last day)"));
    else
        m_label->setText(TimeText::date(m_start) + QStringLiteral(" to ") + TimeText::date(m_end));
}
