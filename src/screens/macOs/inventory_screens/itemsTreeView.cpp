/*
 * Paints each brand card of the grid and tells which part of a card a point hits. Every box is
 * worked out from the cell through CellGridView::cardIn, so paint and hitTest agree on where the
 * logo, name and icons sit. paint scales and rounds the logo through a cache bounded in kilobytes,
 * then builds a key from the shortened name, the logo and the name size, and asks m_cards for a
 * kept card under that key. On a miss it first paints the cards shown from this index on, then
 * paints this card. Because the name size is part of the key, a card kept at another name size
 * never matches.
 */
#include "itemsTreeView.h"
#include "PictureAddress.h"

#include "AppServices.h"
#include "BrandGridModel.h"
#include "LongText.h"
#include "PictureCache.h"
#include "widgets/CellGridView.h"
#include "widgets/GlyphIcon.h"
#include "Theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <cmath>

namespace {
// Gap in pixels between the card's edge and the logo and name boxes, on the left, right and top.
constexpr int inset = 12;
constexpr int iconSide = 32;
constexpr int iconRowHeight = 40; // the icon row at the card's foot
// Corner radius used both for cutting the logo in logoFor and for the grey no-logo box, so the two
// show the same corners.
constexpr qreal logoRadius = 12;
}

itemsTreeView::itemsTreeView(QObject *parent) : QStyledItemDelegate(parent) {}

QSize itemsTreeView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return CellGridView::cellSize(option.widget);
}

void itemsTreeView::setWindowWidth(int width)
{
    // Example: a 2000-pixel window gives lround(13.0) = 13. Any width under 1308 rounds below 9
    // and is held at 9.
    m_namePx = std::max(9, int(std::lround(width * 0.0065)));
}

QRect itemsTreeView::cardRect(const QRect &cell)
{
    return CellGridView::cardIn(cell);
}

QRect itemsTreeView::logoRect(const QRect &cell)
{
    const QRect c = cardRect(cell);
    // The logo fills the top three fifths of the card, less the inset. Example: a 200 x 250 card
    // at (0,0) gives a box at (12,12), 176 wide and 150 − 12 = 138 high.
    return QRect(c.left() + inset, c.top() + inset, c.width() - 2 * inset, c.height() * 3 / 5 - inset);
}

QRect itemsTreeView::nameRect(const QRect &cell)
{
    const QRect c = cardRect(cell);
    // The name box starts 5 px under the logo and stops iconRowHeight above the card's bottom. For
    // the 200 x 250 card: top = 149 + 5 = 154, height = 249 − 40 − 154 = 55.
    const int top = logoRect(cell).bottom() + 5;
    return QRect(c.left() + inset, top, c.width() - 2 * inset, c.bottom() - iconRowHeight - top);
}

QRect itemsTreeView::infoRect(const QRect &cell)
{
    const QRect c = cardRect(cell);
    // The info icon is centred at one third of the card's width, 4 px into the icon row. For a
    // card 200 wide its left edge is 66 − 16 = 50.
    return QRect(c.left() + c.width() / 3 - iconSide / 2, c.bottom() - iconRowHeight + 4, iconSide, iconSide);
}

QRect itemsTreeView::editRect(const QRect &cell)
{
    const QRect c = cardRect(cell);
    // The edit icon is centred at two thirds of the width. For a card 200 wide its left edge is
    // 133 − 16 = 117.
    return QRect(c.left() + 2 * c.width() / 3 - iconSide / 2, c.bottom() - iconRowHeight + 4, iconSide, iconSide);
}

itemsTreeView::Area itemsTreeView::hitTest(const QRect &cell, const QPoint &pos)
{
    if (logoRect(cell).contains(pos))
        return Area::Logo;
    if (infoRect(cell).contains(pos))
        return Area::Info;
    if (editRect(cell).contains(pos))
        return Area::Edit;
    // The name box and the card's margins return None, so only these three boxes react to a point.
    return Area::None;
}

QPixmap itemsTreeView::logoFor(const QString &file, const QSize &size) const
{
    // The null pixmap returned here is what partsFor reads as "no logo" and draws as the grey box.
    if (file.isEmpty() || size.isEmpty())
        return {};
    // Each size of the same file has its own entry, for example "logo.png@176x138".
    const QString key = file + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
                        + QString::number(size.height());
    if (const QPixmap *done = m_scaled.object(key))
        return *done;
    const QPixmap original = PictureCache::instance().picture(PictureAddress::inFolder(QString(), file));
    // A picture that PictureCache cannot give yet is not put into m_scaled, so a later paint asks
    // for it again.
    if (original.isNull())
        return {};
    // Stretched to fill its box, and cut to its rounded corners here once
    // rather than clipped to a path on every card that shows it.
    auto *scaled = new QPixmap(size);
    scaled->fill(Qt::transparent);
    {
        QPainter p(scaled);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), logoRadius, logoRadius);
        p.setClipPath(clip);
        p.drawPixmap(0, 0, original.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // out is taken before insert because QCache owns scaled from then on, and it deletes scaled at
    // once if the cost exceeds the whole bound.
    const QPixmap out = *scaled;
    // Cost is four bytes per pixel, counted in kilobytes, to match the 16 × 1024 bound. A 176 x
    // 138 logo costs 94, so about 170 such logos fit.
    m_scaled.insert(key, scaled, qMax(1, size.width() * size.height() * 4 / 1024));
    return out;
}

QString itemsTreeView::cardKey(const QString &name, const QPixmap &logo) const
{
    // The logo's cacheKey identifies the scaled pixmap, so a change of logo or of name size gives
    // a different key for the same name.
    return name + u'\x1f' + QString::number(logo.cacheKey()) + u'\x1f' + QString::number(m_namePx);
}

itemsTreeView::Parts itemsTreeView::partsFor(const QRect &cell, qreal ratio, const QPixmap &logo) const
{
    const QRect card = cardRect(cell);
    const QRect nameBox = nameRect(cell);
    Parts parts;
    // The card and its name bar are alike on every card of a size: drawn once.
    parts.ground = CardPixmaps::partImage(QStringLiteral("brandcard-ground"), card.size(), ratio, [&](QPainter &g) {
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::white);
        g.drawRoundedRect(QRect(QPoint(0, 0), card.size()), 12, 12);
        g.setBrush(QColor(255, 255, 255, 200));
        // The name bar is moved into the card's own coordinates, because the image starts at the
        // card's corner.
        g.drawRect(nameBox.translated(-card.topLeft()));
    });
    // A logo that is missing or cannot be had keeps the grey box.
    if (logo.isNull()) {
        const QSize box = logoRect(cell).size();
        parts.noLogo = CardPixmaps::partImage(QStringLiteral("brandcard-nologo"), box, ratio, [&](QPainter &g) {
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(box)), logoRadius, logoRadius);
            g.fillPath(path, QColor(0xe0, 0xe0, 0xe0));
        });
    } else {
        // Made into a QImage because paintCard may draw these parts on another thread, where
        // QPixmap may not be used.
        parts.logo = logo.toImage();
    }
    // The icons come from the icon font's cache, which only this thread may use.
    const QRect info = infoRect(cell), edit = editRect(cell);
    // Both icons are drawn into one image spanning the two boxes, each shifted by the row's
    // corner.
    const QRect row = info.united(edit);
    parts.icons = CardPixmaps::partImage(QStringLiteral("brandcard-icons"), row.size(), ratio, [&](QPainter &g) {
        const QMarginsF margins(4, 4, 4, 4);
        GlyphIcon::paint(g, QRectF(info.translated(-row.topLeft())).marginsRemoved(margins), 0xF05A, Theme::icon); // circle-info
        GlyphIcon::paint(g, QRectF(edit.translated(-row.topLeft())).marginsRemoved(margins), 0xF044, Theme::icon); // pen-to-square
    });
    return parts;
}

void itemsTreeView::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The logo is fetched before the key is built, because its cacheKey is part of the key.
    const QPixmap logo = logoFor(index.data(BrandGridModel::ImageRole).toString(), logoRect(option.rect).size());
    // No more of the name than four lines of a card can show: it is the
    // kept card's key too.
    const QString name = LongText::head(index.data(BrandGridModel::NameRole).toString(), 4, 400);
    const QString key = cardKey(name, logo);
    // Only on a miss are the following cards painted ahead, so the cards of one scroll are made
    // together rather than one per paint call.
    if (!m_cards.holds(*p, option.rect, key, m_ground))
        paintShownAhead(*p, option, index);
    const int namePx = m_namePx;
    m_cards.paint(
        *p, option.rect, key,
        [&](QPainter &painter, const QRect &cell) {
            // A painter with no device is drawn at a ratio of 1.
            const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
            paintCard(painter, cell, option.font, namePx, name, partsFor(cell, ratio, logo));
        },
        m_ground);
}

void itemsTreeView::paintShownAhead(const QPainter &painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // With no view, or a painter that does not copy pixel for pixel, nothing is painted ahead and
    // this card is drawn alone below.
    if (!view || !CardPixmaps::copiesPixelForPixel(painter))
        return;
    const QFont font = option.font;
    const int namePx = m_namePx;
    // The horizontal scale of the device transform serves as the pixel ratio of the cards painted
    // ahead.
    const qreal ratio = painter.deviceTransform().m11();
    QList<CardPixmaps::Ahead> cards;
    for (const auto &[at, cell] : CardPixmaps::shownFrom(*view, index)) {
        const QPixmap logo = logoFor(at.data(BrandGridModel::ImageRole).toString(), logoRect(cell).size());
        const QString name = LongText::head(at.data(BrandGridModel::NameRole).toString(), 4, 400);
        const QString key = cardKey(name, logo);
        if (m_cards.holds(painter, cell, key, m_ground))
            continue;
        // The parts are built for a cell at the origin, since only sizes and offsets within the
        // card matter to the images.
        const Parts parts = partsFor(QRect(QPoint(0, 0), cell.size()), ratio, logo);
        // The lambda captures font, name and parts by value, so it still holds them when it runs
        // after this call, on another thread.
        cards.append({key, cell,
                      [font, namePx, name, parts](QPainter &p, const QRect &c) { paintCard(p, c, font, namePx, name, parts); },
                      {}});
    }
    // A single card is not painted ahead; it is left to the paint call in paint.
    if (cards.size() > 1)
        m_cards.paintAhead(painter, cards, m_ground);
}

void itemsTreeView::paintCard(QPainter &painter, const QRect &cell, const QFont &font, int namePx, const QString &name,
                              const Parts &parts)
{
    QPainter *p = &painter;
    const QRect card = cardRect(cell);
    const QRect nameBox = nameRect(cell);
    // save and restore keep the render hints, pen and font set here from leaking into the view's
    // painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The ground and the logo are drawn pixel for pixel on a screen: no
    // smoothing, which would hand each to the shared pool's threads and wait
    // for them (CardPixmaps::copiesPixelForPixel).
    if (CardPixmaps::copiesPixelForPixel(*p))
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(card.topLeft(), parts.ground);
    p->setPen(Qt::NoPen);
    p->drawImage(logoRect(cell).topLeft(), parts.logo.isNull() ? parts.noLogo : parts.logo);

    QFont f = font;
    f.setBold(true);
    f.setPixelSize(namePx);
    p->setFont(f);
    p->setPen(Qt::black);
    const QFontMetrics fm(f);
    // The text gets at most four lines. Example: a name box 55 high with a line spacing of 15
    // gives min(55, 60) = 55, which holds 55 / 15 = 3 lines.
    const QRect textBox(nameBox.left(), nameBox.top(), nameBox.width(), std::min(nameBox.height(), fm.lineSpacing() * 4));
    // The text box is centred vertically in the name box when four lines are shorter than the box.
    p->drawText(textBox.translated(0, (nameBox.height() - textBox.height()) / 2), Qt::AlignCenter,
                LongText::wrapped(f, name, textBox.width(), qMax(1, textBox.height() / fm.lineSpacing())));

    p->drawImage(infoRect(cell).united(editRect(cell)).topLeft(), parts.icons);
    p->restore();
}
