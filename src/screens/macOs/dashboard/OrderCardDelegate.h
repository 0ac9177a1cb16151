#pragma once

#include "OrderGridModel.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

// Paints one open-order or purchase-order card: icon, number, two lines and
// the amount, in a rounded grey frame.
class OrderCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct Card
    {
        char32_t glyph;
        QColor colour;
        QString heading;
        QString first;
        QString second;
        QString amount;
    };
    static Card cardFor(const QJsonObject &record, OrderGridModel::Kind kind);

    using QStyledItemDelegate::QStyledItemDelegate;
    void setCellSize(QSize size) { m_cell = size; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Fills the glyph caches for the cards of this cell size in idle turns of
    // the window's thread (while `context` lives), before they are painted.
    static void prepareGlyphs(QSize cell, QObject *context);

private:
    struct Fonts
    {
        QFont heading, plain, bold;
    };
    static Fonts fontsFor(qreal lineHeight);
    static qreal lineHeightFor(QSize cell);
    QPixmap frame(QSize cell, bool hovered, qreal ratio) const;

    struct Frame
    {
        QSize cell;
        qreal ratio = 0;
        QPixmap pixmap;
    };
    QSize m_cell{140, 98};
    mutable Frame m_frames[2]; // plain, hovered
};
