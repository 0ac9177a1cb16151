#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;

// One rule for every press of the mouse in the program: the second click of
// a double-click never acts, and whatever shows where the user just pressed
// (the reloaded page's button, a dialog, the next card) takes no press until
// the system's double-click interval has passed since that press. It is the
// user's clock that counts (the events' time stamps), so a server that
// answers within milliseconds changes nothing. Text fields, calendars,
// sliders and the widgets marked below keep their own double-click, but only
// when both clicks land on them. It works with the gates of the forms
// (SubmitGate): they keep one press from posting twice while a request is on
// its way; this keeps the second click from landing on what came after.
class PressGuard : public QObject
{
    Q_OBJECT
public:
    // Watches the application's presses; more calls change nothing. Every
    // program that links the client gets it at start.
    static void install();

    // A widget whose own second click means something: a key pressed again
    // in quick succession (a keypad digit), a list that opens a row on a
    // double-click. Its second click acts.
    static void keepsDoubleClick(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PressGuard(QObject *parent);
    bool pressed(QWidget *widget, QMouseEvent *event);
    bool judge(QWidget *widget, QMouseEvent *event);

    struct Press
    {
        bool set = false;
        quint64 at = 0; // the event's time stamp, in ms
        QPointF global;
        QPointer<QWidget> owner; // the widget whose own double-click it may start
    };
    Press m_last;        // the last press let through that began a pair
    bool m_held = false; // a press was swallowed: so are its moves and release
    struct Judged
    {
        bool set = false;
        int type = 0;
        quint64 at = 0;
        QPointF global;
        bool held = false;
    };
    Judged m_judged; // the last press judged, as its parents see it again
};
