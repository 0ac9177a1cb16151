/*
 * Draws a three-quarter arc that a looping animation turns once a second, running only while the
 * widget is shown. makeCentredProgress puts one in a grid so it stays centred at its fixed size
 * however large its box grows.
 */
#include "ProgressIndicator.h"

#include <QGridLayout>
#include <QPainter>
#include <QVariantAnimation>

ProgressIndicator::ProgressIndicator(QWidget *parent, int diameter)
    : QWidget(parent), m_spin(new QVariantAnimation(this)), m_diameter(diameter)
{
    setObjectName(QStringLiteral("progressIndicator"));
    m_spin->setStartValue(0);
    m_spin->setEndValue(360);
    m_spin->setDuration(1000);
    // A count of -1 loops until hideEvent stops it.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toInt();
        update();
    });
    setFixedSize(sizeHint());
}

QSize ProgressIndicator::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void ProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 4);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Inset by the pen width of 4, so the round caps are not clipped at the edge.
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    // Qt angles are in sixteenths of a degree. At m_angle 90 the arc starts at -1440, a quarter
    // turn clockwise, and spans 270 degrees.
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

void ProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spin->start();
}

void ProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_spin->stop();
}

QWidget *makeCentredProgress(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QGridLayout(box);
    // The grid alignment keeps the fixed-size indicator centred instead of stretched.
    layout->addWidget(new ProgressIndicator(box), 0, 0, Qt::AlignCenter);
    return box;
}
