#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Makes a widget that is not a button act on a press of the mouse (a date
// field that opens its picker, a logo that opens the file dialog). The press
// goes no further; the action lives as long as the widget.
class TapFilter : public QObject
{
    Q_OBJECT
public:
    static TapFilter *onTap(QWidget *widget, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TapFilter(QWidget *widget, std::function<void()> action);
    std::function<void()> m_action;
};
