#pragma once

#include <QWidget>

// A form's progress indicator and its request on the way. The indicator
// shows from each press, before validation, and stays when validation stops
// the press; only the end of a sent request hides it. A press while a
// request is on its way sends nothing, so one press never posts twice.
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
