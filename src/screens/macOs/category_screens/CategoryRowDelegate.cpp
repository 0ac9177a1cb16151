#include "CategoryRowDelegate.h"

#include <QPainter>

void CategoryRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString name = index.data(Qt::DisplayRole).toString();
    const QRect r = option.rect.adjusted(12, 4, -12, -4);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(option.rect, QColor(0, 0, 0, 12));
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
    const QRect text(circle.right() + 12, r.top(), r.width() - d - 48, d);
    p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, option.fontMetrics.elidedText(name, Qt::ElideRight, text.width()));
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0x2e, 0x7d, 0x32));
    p->drawEllipse(QRect(r.right() - 12, r.center().y() - 6, 12, 12));
    p->restore();
}

QSize CategoryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), 48};
}
