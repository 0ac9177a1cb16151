#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// The controls a window shows that a user can press where they are drawn:
// buttons, fields, boxes, tabs, lists and maps that are visible inside the
// window and not covered at the middle of their visible part. Each is named
// by its path of classes, object names and places among like siblings, so
// the same control is found again when the screen is opened over other data.
struct ShownControl
{
    QString path;
    QString label; // its own text, for a report
    QRect rect;    // its whole rectangle in window coordinates
    bool isView = false; // a list, a table or a map: it may shrink less than a button
    int wantedHeight = 0; // its own size hint's height
};

namespace ControlsInView {
QList<ShownControl> of(QWidget *window);
// What is wrong with `now` against `before`, one line per control: gone
// from view, covered, or narrower or lower than it was.
QStringList compare(const QList<ShownControl> &before, const QList<ShownControl> &now);
// The shown labels and buttons that hold more text than any can show (a
// few thousand characters): each measures all of it at every layout and
// paint. One line each, naming the widget.
QStringList overlongTexts(QWidget *window);
}
