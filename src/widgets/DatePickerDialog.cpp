/*
 * Builds the single-date picker and its two ways in. The constructor lays out a bounded calendar
 * that opens on the initial date, clamped into range; OK or a double click accepts, and Cancel
 * rejects. pick creates and opens a dialog and reports its result once, when it finishes.
 * openOnTap turns a line edit into a trigger for pick.
 */
#include "DatePickerDialog.h"

#include "BoundedCalendar.h"
#include "TapFilter.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

DatePickerDialog::DatePickerDialog(QDate initial, QDate first, QDate last)
    : m_calendar(new BoundedCalendar), m_ok(new QPushButton(QStringLiteral("OK"))),
      m_cancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("datePicker"));
    setDismissOnTapOutside(true);
    auto *title = new QLabel(QStringLiteral("Select date"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    body()->addWidget(title);
    m_calendar->setDateRange(first, last);
    // std::clamp needs first not after last; an initial date before first opens on first, and one
    // after last opens on last.
    m_calendar->setSelectedDate(std::clamp(initial, first, last));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumSize(360, 260);
    body()->addWidget(m_calendar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel->setObjectName(QStringLiteral("cancelDate"));
    m_ok->setObjectName(QStringLiteral("okDate"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    body()->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &OverlayDialog::accept);
    // A double click on a day picks it, as in the system's own pickers.
    connect(m_calendar, &QCalendarWidget::activated, this, &OverlayDialog::accept);
}

DatePickerDialog *DatePickerDialog::pick(QWidget *origin, QDate initial, QDate first, QDate last, Picked picked)
{
    auto *dialog = new DatePickerDialog(initial, first, last);
    // The QPointer becomes null when origin is destroyed, so a dialog outliving its origin calls
    // nothing back.
    QPointer<QWidget> owner(origin);
    connect(dialog, &OverlayDialog::finished, dialog, [dialog, owner, picked](int result) {
        if (!owner || !picked)
            return;
        // A nonzero result means accepted; the date is read from the calendar at that moment, so
        // it is the day selected when OK was pressed.
        picked(result ? std::optional<QDate>(dialog->m_calendar->selectedDate()) : std::nullopt);
    });
    dialog->open(origin);
    return dialog;
}

void DatePickerDialog::openOnTap(QLineEdit *field, std::function<QDate()> initial, QDate first, QDate last,
                                 std::function<void(QDate)> picked)
{
    QPointer<QLineEdit> target(field);
    // A press on the field's icon (a calendar) is a press on the field.
    for (auto *icon : field->findChildren<QToolButton *>())
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    TapFilter::onTap(field, [target, initial, first, last, picked] {
        if (!target)
            return;
        // Focus leaves the field before the picker opens, so keys are not typed into the field
        // behind the dialog.
        target->clearFocus();
        // initial() is called on each tap, so the picker opens on the field's current date; a
        // cancel's nullopt stops here and never reaches picked.
        pick(target, initial(), first, last, [picked](std::optional<QDate> date) {
            if (date)
                picked(*date);
        });
    });
}
