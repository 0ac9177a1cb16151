#pragma once

#include "widgets/CardPixmaps.h"

#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>

// The brand card, painted in a cell of the brand grid: the logo above (three
// shares of the card), the name and the info and edit buttons below (two
// shares). Its size is the grid's cell.
class itemsTreeView : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Area { None, Logo, Info, Edit };
    explicit itemsTreeView(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    static Area hitTest(const QRect &cell, const QPoint &pos);
    static QRect cardRect(const QRect &cell);
    static QRect logoRect(const QRect &cell);
    static QRect nameRect(const QRect &cell);
    static QRect infoRect(const QRect &cell);
    static QRect editRect(const QRect &cell);
    // The name's size follows the window: 0.0065 of its width.
    void setWindowWidth(int width);
    int namePixelSize() const { return m_namePx; }

    // The grid's own flat colour under the cards: they are kept opaque on it.
    void setGround(const QColor &ground) { m_ground = ground; }
    // Memory for the new cards of the next keystrokes
    // (CardPixmaps::prepareSpares); on a new cell size.
    void prepareCards(const QSize &cell, qreal ratio) { m_cards.prepareSpares(cell, ratio, m_ground); }

private:
    QPixmap logoFor(const QString &file, const QSize &size) const;
    QString cardKey(const QString &name, const QPixmap &logo) const;
    // What a card draws besides its name, made on the window's thread: a
    // card painted ahead on another draws these images and its text only.
    struct Parts
    {
        QImage ground, noLogo, icons, logo;
    };
    Parts partsFor(const QRect &cell, qreal ratio, const QPixmap &logo) const;
    // Safe on any thread when painting onto an image.
    static void paintCard(QPainter &painter, const QRect &cell, const QFont &font, int namePx, const QString &name,
                          const Parts &parts);
    // The cards shown from `index` on that are not kept yet, painted at once
    // a few at a time off the window's thread (CardPixmaps::paintAhead).
    void paintShownAhead(const QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    int m_namePx = 12;
    QColor m_ground;
    // Logos scaled to their box, so a repaint of a full grid scales none
    // again; bounded in kilobytes (a few screens of cards).
    mutable QCache<QString, QPixmap> m_scaled{16 * 1024};
    // Whole cards, so a keystroke that moves them blits them.
    mutable CardPixmaps m_cards;
};
