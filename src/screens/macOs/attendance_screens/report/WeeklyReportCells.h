#pragma once

#include <QStyledItemDelegate>

// Paints a report cell as the style's item view does when nothing is
// selected or focused: its background, then its text, plain, in its colour
// and alignment, elided at the right, inside the style's text margin. A
// month of a whole staff fills the window with cells; the style's own path
// lays each text out anew.
class WeeklyReportCells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
