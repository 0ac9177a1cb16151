#pragma once

#include <QStyledItemDelegate>

// The purchase picker's product tile, painted for each cell of its grid
// (ProductGridModel's roles): the picture over three fifths of the tile with
// the vintage in its top right corner, the brand and product name under it
// and a green add button. A tile is the card of its CellGridView cell.
class purchaseItemsTree : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Within a grid cell (a tile's visual rectangle).
    static QRect addButtonRect(const QRect &cell);

signals:
    void addClicked(const QModelIndex &index);
};
