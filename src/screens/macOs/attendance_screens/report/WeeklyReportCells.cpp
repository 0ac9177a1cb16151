/*
 * Paints each report cell from the model's roles alone. It fills the background, then draws the
 * display text in the model's colour and alignment, elided to fit inside a margin taken from the
 * style.
 */
#include "WeeklyReportCells.h"
#include "LongText.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void WeeklyReportCells::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(option.rect, qvariant_cast<QBrush>(background));
    const QString text = index.data(Qt::DisplayRole).toString();
    // A cell without text still gets its background.
    if (text.isEmpty())
        return;
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // One pixel past the style's focus frame margin, using the table's own style when there is a
    // widget.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    // save and restore keep this cell's font and pen from leaking into the next cell painted.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(foreground.isValid() ? qvariant_cast<QBrush>(foreground).color()
                                         : option.palette.color(QPalette::Normal, QPalette::Text));
    painter->drawText(box, alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter),
                      LongText::elided(option.fontMetrics, text, box.width()));
    painter->restore();
}
