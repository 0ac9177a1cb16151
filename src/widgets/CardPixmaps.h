#pragma once

#include <QCache>
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <functional>

class QPainter;

// Painted cards kept as pixmaps by what they show and their size, so a grid
// that shows a card again (a search keystroke moved it, a scroll came back)
// blits it instead of laying out its texts and shapes anew. The caller's key
// names everything the card shows; the size is added here. A printer, or a
// painter that is turned or not on whole pixels, gets the card painted
// directly. Bounded in kilobytes.
class CardPixmaps
{
public:
    // Paints the card into `cell`, a rectangle with its corner at (0, 0).
    using PaintCard = std::function<void(QPainter &, const QRect &cell)>;

    explicit CardPixmaps(int kilobytes = 12 * 1024) : m_cache(kilobytes) {}

    // `ground`, when opaque, is the flat colour the card stands on: the card
    // is kept on it, opaque, so showing it again is a copy, not a blend.
    void paint(QPainter &painter, const QRect &cell, const QString &key, const PaintCard &paintCard,
               const QColor &ground = QColor());
    void clear() { m_cache.clear(); }

    // A part alike on every card of a size (its ground, a button), drawn
    // once by `draw` from (0, 0), antialiased, at the pixel ratio `onto`
    // paints in; kept in the shared pixmap cache under `name` and the size.
    static QPixmap part(const QString &name, const QSize &size, const QPainter &onto,
                        const std::function<void(QPainter &)> &draw);

private:
    QCache<QString, QPixmap> m_cache;
};
