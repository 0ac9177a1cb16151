/*
 * Paints each product tile of the purchase picker's grid and turns a left-button release on its
 * round add button into addClicked. paint and editorEvent both place that button with
 * addButtonRect, so the drawn button and the clickable area stay the same. The product JSON and
 * picture come from the model's itemsTreeWithStock roles.
 */
#include "purchaseItemsTree.h"

#include "widgets/GlyphIcon.h"
#include "JsonText.h"
#include "LongText.h"
#include "screens/macOs/inventory_screens/widgets/itemTreeWithStock.h"
#include "widgets/CellGridView.h"
#include "widgets/CoverPicture.h"
#include "Theme.h"

#include <QMouseEvent>
#include <QPainter>

QSize purchaseItemsTree::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every cell is the size the grid view gives, whatever the product.
    return CellGridView::cellSize(option.widget);
}

QRect purchaseItemsTree::addButtonRect(const QRect &cell)
{
    // The 34 px button is centred across the tile, with its bottom 8 px above the tile's bottom.
    const QRect tile = CellGridView::cardIn(cell);
    const int side = 34;
    return QRect(tile.center().x() - side / 2, tile.bottom() - side - 8, side, side);
}

void purchaseItemsTree::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QJsonObject product = index.data(itemsTreeWithStock::ProductRole).toJsonObject();
    const QRect tile = CellGridView::cardIn(option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    p->drawRoundedRect(tile, 12, 12);

    // The picture takes the top three fifths of the tile, for example 120 px of a 200 px tile.
    const QRect picture(tile.left(), tile.top(), tile.width(), tile.height() * 3 / 5);
    CoverPicture::paint(*p, picture, 12, index.data(itemsTreeWithStock::PictureRole).value<QPixmap>());

    QFont small = option.font;
    small.setPixelSize(13);
    p->setFont(small);
    // A badge over the picture: at most half of its width.
    const QString vintage = LongText::elided(QFontMetrics(small), QStringLiteral("Vin : ") + JsonText::of(product, QStringLiteral("vintage")),
                                             picture.width() / 2);
    // 12 px and 6 px of padding leave 6 px on each side of the text and 3 px above and below it.
    const QSize badge = QFontMetrics(small).size(0, vintage) + QSize(12, 6);
    // The badge's right edge sits 6 px inside the picture; the +1 is there because QRect::right()
    // is left + width − 1.
    const QRect badgeRect(picture.right() - 6 - badge.width() + 1, picture.top() + 10, badge.width(), badge.height());
    p->setBrush(QColor(0, 0, 0, 128));
    p->drawRoundedRect(badgeRect, 4, 4);
    p->setPen(Qt::white);
    p->drawText(badgeRect, Qt::AlignCenter, vintage);

    const QRect add = addButtonRect(option.rect);
    // The title fills the space between the picture and the add button, with 8 px margins at the
    // sides.
    const QRect title(tile.left() + 8, picture.bottom() + 4, tile.width() - 16, add.top() - picture.bottom() - 6);
    QFont bold = option.font;
    bold.setBold(true);
    // Without a widget, a 1280 px window is assumed.
    const int windowWidth = option.widget ? option.widget->window()->width() : 1280;
    // The name scales with the window: 1280 px gives 8.32 pt, and windows narrower than about 1077
    // px stay at 7 pt.
    bold.setPointSizeF(std::max(7.0, 0.0065 * windowWidth));
    p->setFont(bold);
    p->setPen(QColor(0x21, 0x21, 0x21));
    const QFontMetrics fm(bold);
    // At most four lines, the last cut short when the name is longer.
    const QString name = JsonText::of(product, QStringLiteral("name")) + QLatin1Char(' ')
        + JsonText::of(product, QStringLiteral("variety"));
    const QRect fits(title.left(), title.top(), title.width(), std::min(title.height(), fm.lineSpacing() * 4));
    // qMax keeps at least one line when the title area is shorter than one line.
    p->drawText(fits, Qt::AlignHCenter | Qt::AlignTop, LongText::wrapped(bold, name, fits.width(), qMax(1, fits.height() / fm.lineSpacing())));

    p->setPen(Qt::NoPen);
    p->setBrush(Theme::success);
    p->drawEllipse(add);
    // A 9 px inset on each side keeps the plus glyph inside the circle.
    GlyphIcon::paint(*p, QRectF(add).adjusted(9, 9, -9, -9), 0xF067, Qt::white); // plus
    p->restore();
}

bool purchaseItemsTree::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Acts on release rather than press, so a press that starts a drag or selection does not add.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && addButtonRect(option.rect).contains(me->position().toPoint())) {
            emit addClicked(index);
            // Returning true consumes the click, so the base class does not also act on it as a
            // selection.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
