#include "itemsTreeView.h"

#include "BrandGridModel.h"
#include "BrandLogoCache.h"
#include "widgets/GlyphIcon.h"

#include <QPainter>
#include <QPainterPath>

itemsTreeView::itemsTreeView(BrandLogoCache *logos, QObject *parent) : QStyledItemDelegate(parent), m_logos(logos) {}

QRect itemsTreeView::cardRect(const QRect &cell)
{
    return cell.adjusted(5, 5, -5, -5);
}

QRect itemsTreeView::logoRect(const QRect &cell)
{
    const QRect c = cardRect(cell);
    return QRect(c.left() + 12, c.top() + 12, c.width() - 24, c.height() * 3 / 5 - 12);
}

QRect itemsTreeView::infoRect(const QRect &cell)
{
    const QRect c = cardRect(cell);
    return QRect(c.left() + c.width() / 3 - 16, c.bottom() - 40, 32, 32);
}

QRect itemsTreeView::editRect(const QRect &cell)
{
    const QRect c = cardRect(cell);
    return QRect(c.left() + 2 * c.width() / 3 - 16, c.bottom() - 40, 32, 32);
}

itemsTreeView::Area itemsTreeView::hitTest(const QRect &cell, const QPoint &pos)
{
    if (logoRect(cell).contains(pos))
        return Area::Logo;
    if (infoRect(cell).contains(pos))
        return Area::Info;
    if (editRect(cell).contains(pos))
        return Area::Edit;
    return Area::None;
}

void itemsTreeView::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const QRect card = cardRect(cell);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    p->drawRoundedRect(card, 12, 12);

    const QRect logo = logoRect(cell);
    QPainterPath clip;
    clip.addRoundedRect(logo, 12, 12);
    p->setClipPath(clip);
    const QPixmap pix = m_logos->logo(index.data(BrandGridModel::ImageRole).toString());
    if (pix.isNull())
        p->fillRect(logo, QColor(0xe0, 0xe0, 0xe0));
    else
        p->drawPixmap(logo, pix);
    p->setClipping(false);

    const QRect lower(card.left() + 12, logo.bottom() + 4, card.width() - 24, card.bottom() - 44 - logo.bottom() - 4);
    p->setBrush(QColor(255, 255, 255, 200));
    p->drawRect(lower);
    QFont f = option.font;
    f.setBold(true);
    f.setPixelSize(std::max(9, m_namePx));
    p->setFont(f);
    p->setPen(Qt::black);
    const QFontMetrics fm(f);
    const QRect textBox = lower.intersected(QRect(lower.left(), lower.top(), lower.width(), fm.lineSpacing() * 4));
    p->drawText(textBox, Qt::AlignCenter | Qt::TextWordWrap, index.data(BrandGridModel::NameRole).toString());

    const QColor iconGrey(0x44, 0x44, 0x44);
    GlyphIcon::paint(*p, QRectF(infoRect(cell)).marginsRemoved(QMarginsF(4, 4, 4, 4)), 0xF05A, iconGrey); // circle-info
    GlyphIcon::paint(*p, QRectF(editRect(cell)).marginsRemoved(QMarginsF(4, 4, 4, 4)), 0xF044, iconGrey); // pen-to-square
    p->restore();
}
