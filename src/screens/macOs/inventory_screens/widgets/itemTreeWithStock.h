#pragma once

#include "widgets/CardPixmaps.h"

#include <QJsonObject>
#include <QStyledItemDelegate>

// The stock-aware product card, painted for each cell of the Add Products
// grid: picture with stock and vintage badges, title, and the add button
// unless the product is out of stock. Its size is the grid's cell.
class itemsTreeWithStock : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Stock { NotCounted, InStock, OutOfStock };
    static constexpr int ProductRole = Qt::UserRole + 1;   // the product as a QJsonObject
    static constexpr int PictureRole = Qt::UserRole + 2;   // a QPixmap once loaded

    static Stock stockState(const QJsonObject &product);
    static QString stockText(const QJsonObject &product);

    explicit itemsTreeWithStock(QObject *parent = nullptr);
    void setWindowWidth(int width) { m_windowWidth = width; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QRect addButtonRect(const QRect &card);
    // Where the stock and vintage badges of these sizes go in a cell of this area: side by side
    // at the top of the picture, or the vintage under the stock when the
    // card is too narrow for both in a row.
    struct BadgePlaces
    {
        QRect stock, vintage;
    };
    static BadgePlaces badgePlaces(const QRect &area, const QSize &stock, const QSize &vintage);

signals:
    void addClicked(const QModelIndex &index, const QRect &cell);

private:
    // What a card shows, read from its product on the window's thread.
    struct Face
    {
        QString title, stock, vintage;
        Stock state;
    };
    static Face faceOf(const QJsonObject &product);
    QString cardKey(const Face &face) const;
    // The card without its picture box: ground, title, add button. Safe on
    // any thread when painting onto an image.
    static void paintCard(QPainter &painter, const QRect &cell, const QFont &font, int windowWidth, const Face &face);
    // The picture box and the badges over it, in the view's coordinates.
    void paintCover(QPainter &painter, const QRect &cell, const Face &face, const QPixmap &picture) const;
    // The cards shown from `index` on that are not kept yet, painted at once
    // a few at a time off the window's thread, so a key that brings a
    // screenful of new cards does not lay them out one after another.
    void paintShownAhead(const QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                         const QColor &ground) const;
    // The view's own ground when its cells are painted whole on it, else
    // none (the card is kept transparent and drawn over what is there).
    static QColor groundOf(const QStyleOptionViewItem &option);

    int m_windowWidth = 1280;
    // Whole cards, so a keystroke that moves them blits them.
    mutable CardPixmaps m_cards;
};
