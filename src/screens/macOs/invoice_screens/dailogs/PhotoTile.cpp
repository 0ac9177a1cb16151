/*
 * Draws one photo card as a widget. The constructor asks PictureCache for the photo and shows a
 * progress indicator until the callback delivers either a pixmap or a null one. A delivered pixmap
 * starts a 250 ms fade that moves m_opacity from 0 to 1 and repaints only the photo part; a null
 * one marks the tile failed, and a placeholder glyph is painted instead. paintEvent draws the
 * card, the photo and the dark strip with title and date. resizeEvent places the child description
 * label, share button and progress indicator around photoRect, using the same rectangle.
 */
#include "PhotoTile.h"

#include "PictureCache.h"
#include "ProgressIndicator.h"
#include "widgets/GlyphIcon.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

namespace {
constexpr int radius = 12;
constexpr int footHeight = 44; // the description row: a margin of 10 round it
constexpr int stripHeight = 40;
} // namespace

PhotoTile::PhotoTile(const QUrl &photo, const QString &title, const QString &date, const QString &description,
                     QWidget *parent)
    : QWidget(parent), m_url(photo), m_title(title), m_date(date), m_descriptionText(description),
      m_description(new QLabel(description, this)),
      m_share(new QToolButton(this)), m_progress(new ProgressIndicator(this)), m_fade(new QVariantAnimation(this))
{
    // Layouts honour heightForWidth only when this policy flag is set, which gives the tile its
    // 0.78 width-to-height shape.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setStyleSheet(QStringLiteral("color: grey; font-size: 13px;"));
    m_share->setObjectName(QStringLiteral("shareButton"));
    m_share->setIcon(GlyphIcon::icon(0xF1E0, QColor(0x42, 0x42, 0x42))); // share-nodes
    m_share->setIconSize(QSize(20, 20));
    m_share->setAutoRaise(true);
    m_share->setToolTip(QStringLiteral("Share"));
    m_share->setCursor(Qt::ArrowCursor);
    connect(m_share, &QToolButton::clicked, this, &PhotoTile::shareRequested);
    m_fade->setDuration(250);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        update(photoRect());
    });
    PictureCache::instance().fetch(photo, this, [this](const QPixmap &pixmap) {
        m_photo = pixmap;
        m_failed = pixmap.isNull();
        m_progress->hide();
        if (!m_failed)
            m_fade->start();
        update();
    }, PictureCache::Place::Tile);
}

int PhotoTile::heightForWidth(int width) const
{
    // A width of 234 gives round(300.0) = 300.
    return qRound(width / widthToHeight);
}

QRect PhotoTile::photoRect() const
{
    // The photo takes everything above the 44-pixel foot, so a 300-high tile has a photo 256 high,
    // rows 0 to 255. A tile shorter than the foot gets an empty photo.
    return QRect(0, 0, width(), qMax(0, height() - footHeight));
}

QRect PhotoTile::stripRect() const
{
    const QRect photo = photoRect();
    // The strip is the bottom 40 rows of the photo: for a bottom row of 255 it starts at row 216.
    return QRect(photo.left(), photo.bottom() + 1 - stripHeight, photo.width(), stripHeight);
}

void PhotoTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRect photo = photoRect();
    const int shareSide = 28;
    // For a 234 by 300 tile the button sits at x 196 and y 256 + 8 = 264, centred in the foot.
    m_share->setGeometry(width() - 10 - shareSide, photo.bottom() + 1 + (footHeight - shareSide) / 2, shareSide, shareSide);
    // The label runs from 10 pixels in to 10 pixels before the button, which makes it 176 wide for
    // the same tile.
    m_description->setGeometry(10, photo.bottom() + 1, qMax(0, m_share->x() - 20), footHeight);
    // The label holds only the elided copy, so the full text is kept in m_descriptionText and
    // elided again at every width.
    m_description->setText(m_description->fontMetrics().elidedText(m_descriptionText, Qt::ElideRight,
                                                                    m_description->width()));
    m_progress->move(photo.center() - QPoint(m_progress->width() / 2, m_progress->height() / 2));
}

void PhotoTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card is inset so that its shadow, drawn 2 pixels lower, still fits inside the widget.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -2, -3);
    // A faint shadow under the card.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 22));
    p.drawRoundedRect(card.translated(0, 2), radius, radius);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, radius, radius);

    const QRect photo = photoRect();
    QPainterPath clip;
    clip.addRoundedRect(card, radius, radius);
    QPainterPath top;
    top.addRect(photo);
    // Clipping to the card and the photo rectangle together rounds only the top corners. The clip
    // stays on for the strip and its text, which lie inside the photo.
    p.setClipPath(clip.intersected(top));
    p.fillRect(photo, QColor(0xe0, 0xe0, 0xe0));
    if (m_failed) {
        GlyphIcon::paint(p, QRectF(photo.center().x() - 20, photo.center().y() - 20, 40, 40), 0xF03E,
                         QColor(0x9e, 0x9e, 0x9e)); // image
    } else if (!m_photo.isNull()) {
        // Covering its part, cut to its shape.
        const QPixmap scaled = m_photo.scaled(photo.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Expanding keeps the aspect ratio and fills both sides, and the source rectangle then
        // takes the centre. A 400 by 300 pixmap for a 234 by 256 photo scales to 341 by 256 and is
        // cropped from x 53.
        p.setOpacity(m_opacity);
        p.drawPixmap(photo, scaled,
                     QRect((scaled.width() - photo.width()) / 2, (scaled.height() - photo.height()) / 2, photo.width(),
                           photo.height()));
        p.setOpacity(1);
    }
    const QRect strip = stripRect();
    QLinearGradient dark(strip.topLeft(), strip.bottomLeft());
    dark.setColorAt(0, QColor(0, 0, 0, 0));
    dark.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(strip, dark);
    const QRect text = strip.adjusted(10, 0, -10, -4);
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    // The date is measured first so the title gets what is left: the text width minus the date and
    // an 8-pixel gap, elided at the right.
    const int dateWidth = p.fontMetrics().horizontalAdvance(m_date);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(text, Qt::AlignRight | Qt::AlignBottom, m_date);
    QFont semiBold = font();
    semiBold.setWeight(QFont::DemiBold);
    p.setFont(semiBold);
    p.setPen(Qt::white);
    const int titleWidth = qMax(0, text.width() - dateWidth - 8);
    p.drawText(QRect(text.left(), text.top(), titleWidth, text.height()), Qt::AlignLeft | Qt::AlignBottom,
               p.fontMetrics().elidedText(m_title, Qt::ElideRight, titleWidth));
}

void PhotoTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Emitting only when the release lands inside the tile lets a press that is dragged off cancel
    // the open.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit opened();
    QWidget::mouseReleaseEvent(event);
}
