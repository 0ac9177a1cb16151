/*
 * Loads a Lottie animation from a Qt resource with rlottie, and a timer steps its frame while the
 * widget is shown. Each paint renders the current frame into a transparent square image of the
 * widget's smaller side. If the file fails to open or parse, there is no animation, and every
 * method then does nothing or returns empty.
 */
#include "LottieView.h"

#include "DebugLog.h"

#include <QFile>
#include <QPainter>
#include <rlottie.h>

LottieView::LottieView(const QString &resource, QWidget *parent) : QWidget(parent)
{
    QFile file(resource);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray json = file.readAll();
        m_animation = rlottie::Animation::loadFromData(json.toStdString(), resource.toStdString(), "", false);
    }
    if (!m_animation) {
        DebugLog::error(QStringLiteral("animation: cannot load ") + resource);
        return;
    }
    const double rate = m_animation->frameRate();
    // One frame per tick: 30 fps gives 1000/30, truncated to 33 ms; a rate of zero or less falls
    // back to 33 ms.
    m_timer.setInterval(rate > 0 ? int(1000.0 / rate) : 33);
    connect(&m_timer, &QTimer::timeout, this, &LottieView::advance);
}

LottieView::~LottieView() = default;

size_t LottieView::frameCount() const
{
    return m_animation ? m_animation->totalFrame() : 0;
}

QImage LottieView::renderFrame(size_t frame, const QSize &size) const
{
    if (!m_animation || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(image.bits()), size_t(size.width()), size_t(size.height()),
                             size_t(image.bytesPerLine()));
    m_animation->renderSync(frame, surface, true);
    return image;
}

void LottieView::advance()
{
    const size_t total = frameCount();
    // Wraps to the first frame: with 60 frames, frame 59 becomes 0.
    m_frame = total > 0 ? (m_frame + 1) % total : 0;
    update();
}

void LottieView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_animation)
        m_timer.start();
}

void LottieView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void LottieView::paintEvent(QPaintEvent *)
{
    if (!m_animation)
        return;
    size_t w = 0, h = 0;
    m_animation->size(w, h);
    if (w == 0 || h == 0)
        return;
    // Square canvas of the widget's smaller side keeps the drawing centred.
    const int side = qMin(width(), height());
    const QImage frame = renderFrame(m_frame, QSize(side, side));
    QPainter p(this);
    // A 400×300 widget gives side 300, drawn at (50, 0).
    p.drawImage(QPoint((width() - side) / 2, (height() - side) / 2), frame);
}
