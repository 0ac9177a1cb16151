#pragma once

#include <QStyledItemDelegate>

// One category row: a black circle with the name's first character, the name
// in bold and a green dot at the right. A tap on the row reports it; a tap on
// the dot does nothing.
class CategoryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The dot in a row's visual rectangle.
    static QRect dotRect(const QRect &row);

signals:
    void rowTapped(const QModelIndex &index);
};
