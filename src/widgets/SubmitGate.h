#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

// A form's progress indicator and its request on the way. The indicator
// shows from each press, before validation, and stays when validation stops
// the press; only the end of a sent request hides it. A press while a
// request is on its way sends nothing, so one press never posts twice. The
// gate opens at ended(), once the whole follow-up (reply, download, clearing
// the form) is over; answered() only hides the indicator.
class SubmitGate
{
public:
    explicit SubmitGate(QWidget *indicator) : m_indicator(indicator) { m_indicator->hide(); }

    // Shows the indicator; false when a request is still on its way.
    bool press()
    {
        m_busy = true;
        m_indicator->show();
        return !m_sending;
    }
    void sent() { m_sending = true; }
    // The reply is in but its follow-up is still running: the indicator
    // goes, the gate stays shut.
    void answered()
    {
        m_busy = false;
        m_indicator->hide();
    }
    void ended()
    {
        m_sending = false;
        m_busy = false;
        m_indicator->hide();
    }
    bool busy() const { return m_busy; }
    bool sending() const { return m_sending; }

private:
    QWidget *m_indicator;
    bool m_busy = false;
    bool m_sending = false;
};

// The same promise for an action button that has no indicator (a dialog's
// "Disable", "Confirm", ...): shut from the press until the whole follow-up
// is over, so a second press in between posts nothing.
namespace ButtonGate {
// Shuts the button; false when it is already shut.
inline bool press(QAbstractButton *button)
{
    if (!button || !button->isEnabled())
        return false;
    button->setEnabled(false);
    return true;
}
inline void open(const QPointer<QAbstractButton> &button)
{
    if (button)
        button->setEnabled(true);
}
}
