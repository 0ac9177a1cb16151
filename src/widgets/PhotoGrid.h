#pragma once

#include "PictureCache.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <functional>

class QPainter;

// A scrolling grid of photos, painted, of any length: only the photos on
// screen and the row after them are fetched, at most `maxInFlight` at once,
// and only once scrolling has settled, so a list of many thousands sends a
// request for what the user sees and never holds up the window. Each photo
// covers its cell with curved corners; grey while it loads, a broken-image
// icon when it cannot be had.
class PhotoGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int maxInFlight = 4;

    explicit PhotoGrid(QWidget *parent = nullptr);
    void setPhotos(const QList<QUrl> &photos);
    // `count` photos whose addresses are made when they are needed: a long
    // list costs nothing for the photos never seen.
    void setPhotos(int count, std::function<QUrl(int)> addressOf);
    void setCells(int columns, const QSize &cell, int spacing);
    void setCornerRadius(int radius) { m_radius = radius; viewport()->update(); }

    int count() const { return m_count; }
    QUrl url(int index) const { return index >= 0 && index < m_count ? m_addressOf(index) : QUrl(); }
    bool hasPicture(int index) const;
    // In the viewport's coordinates.
    QRect cellRect(int index) const;
    QSize sizeHint() const override;
    // The photo under a point of the viewport, or -1.
    int indexAt(const QPoint &point) const;

signals:
    // A left press released over a photo; `inCell` is in the cell's coordinates.
    void pressed(int index, const QPoint &inCell);

protected:
    // Draws one cell; `photo` is null while it loads or when it failed.
    virtual void paintCell(QPainter &p, int index, const QRect &cell, const QPixmap &photo);
    virtual void photoArrived(const QUrl &) {}
    void mouseReleaseEvent(QMouseEvent *event) override;
    const QSize &cellSize() const { return m_cell; }
    int columns() const { return m_columns; }
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;

private:
    void layOut();
    void fetchWanted();
    int rowsOf(int n) const { return m_columns > 0 ? (n + m_columns - 1) / m_columns : 0; }

    int m_count = 0;
    std::function<QUrl(int)> m_addressOf;
    int m_columns = 2;
    QSize m_cell{260, 260};
    int m_spacing = 8;
    int m_radius = 12;
    QSet<QUrl> m_inFlight;
    QTimer m_settle;
};
