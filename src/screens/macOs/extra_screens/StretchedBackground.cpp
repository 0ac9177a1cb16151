/*
 * Draws one picture as a page background behind the child widgets.
 */
#include "StretchedBackground.h"

#include <QPainter>

StretchedBackground::StretchedBackground(const QString &picture, QWidget *parent) : QWidget(parent), m_picture(picture)
{
}

void StretchedBackground::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A path that failed to load gives a null pixmap, so the page falls back to white. Otherwise
    // the picture is stretched to the rectangle without keeping its aspect ratio.
    if (m_picture.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawPixmap(rect(), m_picture);
}
