#pragma once

#include "widgets/PhotoGrid.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QTimer>

// The invoice images grid, painted, of any length: each photo a tile 0.78
// times as wide as it is high, the photo covering the upper part and fading
// in when it arrives, with a strip that darkens towards its foot carrying the
// title at the left and the date at the right; under it the description and
// a share button. A press anywhere but the share button opens the photo.
class PhotoTileGrid : public PhotoGrid
{
    Q_OBJECT
public:
    static constexpr qreal widthToHeight = 0.78;
    static constexpr int spacing = 12;

    struct Tile
    {
        QString title, date, description;
    };
    // The parts of one tile, in the coordinates of its cell; painting and
    // pressing both read them from here.
    struct Parts
    {
        QRect photo, strip, description, share;
    };
    static Parts partsOf(const QSize &cell);

    explicit PhotoTileGrid(QWidget *parent = nullptr);
    void setTiles(const QList<QUrl> &photos, const QList<Tile> &tiles);
    int columnCount() const { return columns(); }
    const Tile &tile(int index) const { return m_tiles.at(index); }

signals:
    void opened(int index);
    void shareRequested(int index);

protected:
    void paintCell(QPainter &p, int index, const QRect &cell, const QPixmap &photo) override;
    void photoArrived(const QUrl &url) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void fitColumns();
    bool overShare(const QPoint &point) const;

    QList<Tile> m_tiles;
    QHash<QUrl, QElapsedTimer> m_fading;
    QElapsedTimer m_spinClock;
    QTimer m_tick; // the spinners and fades move only while one shows
    bool m_moving = false;
};
