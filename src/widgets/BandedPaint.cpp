#include "BandedPaint.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

BandedPaint::BandedPaint(QWidget *widget) : QObject(widget) {}

void BandedPaint::install(QWidget *widget)
{
    widget->installEventFilter(new BandedPaint(widget));
}

bool BandedPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || m_inBand || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const QRegion asked = static_cast<QPaintEvent *>(event)->region();
    const QRect area = asked.boundingRect();
    const qreal ratio = widget->devicePixelRatioF();
    // Begun before the bands: each band's paint event ends the widget's
    // painting state, and a painter may only begin within it.
    QPainter painter(widget);
    // The bands are copied pixel for pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int top = area.top(); top <= area.bottom(); top += bandLines) {
        const QRegion part = asked & QRect(area.left(), top, area.width(), bandLines);
        if (part.isEmpty())
            continue;
        const QRect bounds = part.boundingRect();
        QImage band((QSizeF(bounds.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        band.fill(Qt::transparent);
        // Rendered as from outside a paint event, which it is once the
        // widget's own paint is done with (else Qt warns of a recursive
        // repaint); the widget is in its paint event again for the rest.
        m_inBand = true;
        widget->setAttribute(Qt::WA_WState_InPaintEvent, false);
        widget->render(&band, QPoint(), part, {});
        widget->setAttribute(Qt::WA_WState_InPaintEvent, true);
        m_inBand = false;
        painter.drawImage(bounds.topLeft(), band);
    }
    return true;
}
