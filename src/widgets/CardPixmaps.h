#pragma once

#include <QBrush>
#include <QCache>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QAbstractItemView;

// Painted cards kept as images by what they show and their size, so a grid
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
    // Every card let go, none kept as a spare.
    ~CardPixmaps() { m_cache.setMaxCost(0); }
    CardPixmaps(const CardPixmaps &) = delete;
    CardPixmaps &operator=(const CardPixmaps &) = delete;

    // `ground`, when opaque, is the flat colour the card stands on: the card
    // is kept on it, opaque, so showing it again is a copy, not a blend, and
    // the whole cell is painted (a card painted directly is painted on it too).
    // `paintedOver`, in the painter's coordinates, is a part of the cell the
    // caller covers with opaque pixels of its own right after: a kept card
    // is not copied there.
    void paint(QPainter &painter, const QRect &cell, const QString &key, const PaintCard &paintCard,
               const QColor &ground = QColor(), const QRect &paintedOver = QRect());
    void clear()
    {
        m_cache.clear();
        m_spares.clear();
        m_spareKilobytes = 0;
    }

    // Takes spare images for new cards of `cell`'s size at `ratio` (on
    // `ground`, as paint() is given it), as many as the budget holds beside
    // the cards kept and the spares there are. Call it when a grid gets its
    // cell size: its first screens of new cards then need no allocation.
    void prepareSpares(const QSize &cell, qreal ratio, const QColor &ground = QColor());
    // Spares held for later cards, in kilobytes.
    qint64 spareKilobytes() const { return m_spareKilobytes; }

    // Whether `painter` would blit the card `key` of `cell`'s size (on
    // `ground`, as paint() is given it) from the kept ones (false also where
    // it paints cards directly).
    bool holds(const QPainter &painter, const QRect &cell, const QString &key, const QColor &ground = QColor()) const;

    // A card to paint ahead of its first showing. Its painter may run on any
    // thread: it paints with QPainter onto the image it is given and
    // nothing else (no QPixmap, no widget, no shared cache but part()'s).
    struct Ahead
    {
        QString key;
        QRect cell; // where it will show, in the painter's coordinates
        PaintCard paint;
        // More of the card's own work that is safe on any thread (kept parts
        // it draws over the card at paint time), done beside its painting.
        std::function<void()> alsoAhead;
    };
    // Paints those of `cards` not kept yet, for a painter like `like`, a few
    // at a time off the window's thread and on it, and keeps them: they
    // show as blits. Returns once all are kept and no helper paints any
    // more. Cards for a painter that paints them directly are left out.
    // `ground` as paint() takes it.
    void paintAhead(const QPainter &like, const QList<Ahead> &cards, const QColor &ground = QColor());
    // The cells `view` shows from `index` on, in row order, at most `most`:
    // a view paints its cards in that order, so those are the cards a
    // delegate's paint of `index` may paint ahead.
    static QList<std::pair<QModelIndex, QRect>> shownFrom(const QAbstractItemView &view, const QModelIndex &index,
                                                          int most = 64);

    // A part alike on every card of a size (its ground, a button), drawn
    // once by `draw` from (0, 0), antialiased, at the pixel ratio `onto`
    // paints in; kept in the shared pixmap cache under `name` and the size.
    static QPixmap part(const QString &name, const QSize &size, const QPainter &onto,
                        const std::function<void(QPainter &)> &draw);
    // The same as an image, kept in a cache of its own: safe on any thread,
    // so a card painted ahead can draw it. Its pixels are part()'s.
    static QImage partImage(const QString &name, const QSize &size, const QPainter &onto,
                            const std::function<void(QPainter &)> &draw);
    static QImage partImage(const QString &name, const QSize &size, qreal ratio,
                            const std::function<void(QPainter &)> &draw);

    // The state a kept card's painter starts from: the view painter's.
    struct Start
    {
        QFont font;
        QPen pen;
        QBrush brush;
        QPainter::RenderHints hints;
        static Start of(const QPainter &painter)
        {
            return {painter.font(), painter.pen(), painter.brush(), painter.renderHints()};
        }
    };
    // A size and pixel ratio as a cache key's text, for keys made at every
    // paint: QString::arg's number formatting costs more than the look-up.
    static QString sizeKey(const QSize &size, qreal ratio);
    // A number as a key's text: a whole one without a fraction, any other exactly.
    static QString numberKey(qreal n);
    // Whether `painter` is a screen painter moved by whole pixels only, so an
    // image drawn at a point is copied pixel for pixel. There smoothing has
    // nothing to do, and asking for it (as a widget's painter does) takes
    // Qt's raster engine off its direct blend onto a path that splits every
    // image of 96 lines or more among the shared pool's threads and waits.
    static bool copiesPixelForPixel(const QPainter &painter);
    // Whether `ground` is one a card or part is kept on, opaque.
    static bool isOpaqueGround(const QColor &ground) { return ground.isValid() && ground.alpha() == 255; }

    // The card painted onto an image of `size` at `ratio`, filled with
    // `ground` when it is opaque, else transparent: onto `into` when it is
    // such an image held nowhere else, else onto a new one. Safe on any
    // thread.
    static QImage render(const QSize &size, qreal ratio, const Start &start, const PaintCard &paintCard,
                         const QColor &ground = QColor(), QImage into = QImage());

private:
    // A kept card. The cache lets go of it by deleting it: its image then
    // becomes a spare.
    struct Kept
    {
        QImage image;
        CardPixmaps *owner;
        ~Kept() { owner->spare(std::move(image)); }
    };
    // The kept card's full key, or an empty text where `painter` gets cards
    // painted directly.
    static QString fullKey(const QPainter &painter, const QRect &cell, const QString &key, const QColor &ground);
    void keep(const QString &full, QImage image);
    // Keeps `image` to paint a later card into, within the cache's budget.
    void spare(QImage image);
    // A spare image of `size` (in pixels) on `ground`, or a null one. Spares
    // of another size or ground, left by an earlier cell size, are let go.
    QImage takeSpare(const QSize &size, const QColor &ground);

    // Images of cards no longer kept: a new card is painted into one rather
    // than into a block of 300 kB taken from the heap anew, so a grid's keys
    // after its first screens allocate no card memory (a block cut from
    // fresh memory costs the clearing of a whole huge page, during which
    // malloc holds the heap's lock for every thread). Declared
    // before the cache, which fills it as it goes.
    std::vector<QImage> m_spares;
    qint64 m_spareKilobytes = 0;
    QCache<QString, Kept> m_cache;
};
