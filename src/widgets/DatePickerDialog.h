#pragma once

#include "OverlayDialog.h"

#include <QDate>
#include <functional>
#include <optional>

class QCalendarWidget;
class QLineEdit;
class QPushButton;

// The forms' date picker (customer licence expiry, vendor licence expiry,
// staff date of birth): a calendar in an in-window dialog, limited to
// [first, last] and opening on the initial date. "OK" hands the date back;
// "Cancel", Esc or a tap outside hands back nothing. The answer comes once,
// and only while the widget the picker was opened from lives.
class DatePickerDialog : public OverlayDialog
{
    Q_OBJECT
public:
    using Picked = std::function<void(std::optional<QDate> date)>;

    static DatePickerDialog *pick(QWidget *origin, QDate initial, QDate first, QDate last, Picked picked);

    // A date field: a press on it, or on an icon it already carries, takes the
    // keyboard focus off it and opens the picker on initial(); `picked` hears
    // only of a chosen date.
    static void openOnTap(QLineEdit *field, std::function<QDate()> initial, QDate first, QDate last,
                          std::function<void(QDate)> picked);

    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    DatePickerDialog(QDate initial, QDate first, QDate last);

    QCalendarWidget *m_calendar;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
