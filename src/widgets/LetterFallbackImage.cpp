/*
 * Paints the base image once it has a picture. Until then it draws a black rounded square of the
 * widget's shorter side, with the name's first letter centred in bold white.
 */
#include "LetterFallbackImage.h"

#include <QPainter>

LetterFallbackImage::LetterFallbackImage(const QString &name, qreal radius, QWidget *parent)
    : NetworkImage(parent), m_letter(name.trimmed().left(1).toUpper()), m_radius(radius)
{
    // Repaints when the picture arrives, so the letter gives way to it.
    connect(this, &NetworkImage::pictureLoaded, this, qOverload<>(&QWidget::update));
}

void LetterFallbackImage::paintEvent(QPaintEvent *event)
{
    if (hasPicture() || m_letter.isEmpty()) {
        NetworkImage::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(box, m_radius, m_radius);
    QFont bold = font();
    bold.setBold(true);
    // The letter is two fifths of the side, at least 10 px: a 40 px box gives a 16 px letter.
    bold.setPixelSize(qMax(10, side * 2 / 5));
    p.setFont(bold);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, m_letter);
}
