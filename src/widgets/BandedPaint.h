#pragma once

#include <QObject>

class QWidget;

// Paints a tall widget a band of lines at a time: each band by the widget's
// own paint into an image of that band alone, then copied in. Qt's raster
// engine hands every fill or line that spans 96 lines or more to the shared
// thread pool, a slice per 64 lines, and waits for all of them; on a busy
// machine that wait fell on each key that repainted a grid's scroll bar. A band stays under it and is painted where it is asked for.
// For a widget that paints each of its pixels opaque, such as a scroll bar:
// a band starts transparent, not with what lies beneath it.
class BandedPaint : public QObject
{
public:
    static constexpr int bandLines = 95;
    // From now on `widget` is painted so (this filter is its child).
    static void install(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BandedPaint(QWidget *widget);
    bool m_inBand = false; // a band's own paint, sent by render()
};
