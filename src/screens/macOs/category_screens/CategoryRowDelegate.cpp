/*
 * Paints each category row and turns left-button releases outside the status dot into rowTapped
 * signals. paint and the hit test in editorEvent both place the dot through dotRect, which works
 * from the same inset as the painted content. Moving either one therefore moves the drawn dot and
 * the dead zone for taps together.
 */
#include "CategoryRowDelegate.h"
#include "LongText.h"

#include "Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
QRect inner(const QRect &row)
{
    // Insets 12 px at the left and right and 4 px at the top and bottom, so a 48 px row gives a 40
    // px high content area.
    return row.adjusted(12, 4, -12, -4);
}
} // namespace

QRect CategoryRowDelegate::dotRect(const QRect &row)
{
    const QRect r = inner(row);
    // For a row at (0,0) that is 300 wide and 48 high, the inner rect spans x 12..287 and y 4..43,
    // so the dot is 12x12 at (275,17).
    return QRect(r.right() - 12, r.center().y() - 6, 12, 12);
}

void CategoryRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString name = index.data(Qt::DisplayRole).toString();
    const QRect r = inner(option.rect);
    // save/restore keeps this row's pen, brush and font from carrying over to the next row drawn
    // with the same painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(option.rect, QColor(0, 0, 0, 12));
    // The circle's diameter is the inner height, 40 px for a 48 px row.
    const int d = r.height();
    const QRect circle(r.left(), r.top(), d, d);
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::black);
    p->drawEllipse(circle);
    p->setPen(Qt::white);
    // An empty name leaves the circle blank.
    p->drawText(circle, Qt::AlignCenter, name.left(1));
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    p->setPen(option.palette.color(QPalette::Text));
    // The text starts 12 px right of the circle and leaves 48 px at the right for the dot; in the
    // 300 px example it is 188 px wide from x 63.
    const QRect text(circle.right() + 12, r.top(), r.width() - d - 48, d);
    p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, LongText::elided(option.fontMetrics, name, text.width()));
    p->setPen(Qt::NoPen);
    p->setBrush(Theme::success);
    p->drawEllipse(dotRect(option.rect));
    p->restore();
}

// As wide as the list, never the width of its first layout (see CardList).
QSize CategoryRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, 48};
}

bool CategoryRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A little slack round the dot: a tap that just misses it is still not a row tap.
        if (me->button() == Qt::LeftButton && !dotRect(option.rect).adjusted(-4, -4, 4, 4).contains(me->position().toPoint()))
            emit rowTapped(index);
        // Every mouse release is consumed here, including right clicks and taps on the dot, so
        // none of them reaches the base class.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
