/*
 * Paints one customer row at a fixed height of 72. A 56-pixel circle at the left is filled black
 * and overlaid with the model's picture when there is one. The name fills the upper half of the
 * text box and the address the lower half, each elided to the box's width.
 */
#include "CustomerRowDelegate.h"
#include "LongText.h"

#include "CustomerListModel.h"

#include <QPainter>
#include <QPainterPath>

// As wide as the list, never the width of its first layout (see CardList).
QSize CustomerRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // A width of 0 asks for no width of its own, so the row takes the view's width.
    return QSize(0, 72);
}

void CustomerRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(option.rect, QColor(0xf2, 0xf2, 0xf2));
    // The circle sits 8 from the left and 28 above and below the row's centre; the text starts at
    // 76, which is 12 past the circle's right edge at 64.
    const QRectF circle(option.rect.left() + 8, option.rect.center().y() - 28, 56, 56);
    QPainterPath clip;
    clip.addEllipse(circle);
    p->fillPath(clip, Qt::black);
    const QVariant picture = index.data(CustomerListModel::PictureRole);
    // A row without a picture gives an invalid QVariant, which fails canConvert, so only the black
    // circle shows.
    if (picture.canConvert<QPixmap>()) {
        p->setClipPath(clip);
        p->drawPixmap(circle.toRect(), picture.value<QPixmap>());
        p->setClipping(false);
    }
    const QRect text = option.rect.adjusted(76, 10, -8, -10);
    QFont title = option.font;
    title.setPointSizeF(title.pointSizeF() * 1.1);
    p->setFont(title);
    p->setPen(Qt::black);
    const QString name = index.data(Qt::DisplayRole).toString();
    // For a 72-high row the text box is 52 high: the name takes its top 26 pixels and the address
    // its bottom 26.
    p->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                LongText::elided(p->fontMetrics(), name, text.width()));
    p->setFont(option.font);
    p->setPen(QColor(0x61, 0x61, 0x61));
    const QString address = index.data(CustomerListModel::AddressRole).toString();
    p->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                LongText::elided(p->fontMetrics(), address, text.width()));
    p->restore();
}
