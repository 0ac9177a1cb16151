#pragma once

#include <QListView>
#include <functional>

// A grid of painted cards of one height in as many columns as the window's
// width asks for, counted from the real width once the grid is laid out and
// again on every resize, whether or not the vertical bar shows. Cards are
// 10 apart and 10 from the edges. Its delegate answers sizeHint with
// cellSize(option.widget).
class CellGridView : public QListView
{
    Q_OBJECT
public:
    static constexpr int gap = 10;
    using Columns = std::function<int(int windowWidth)>;

    CellGridView(Columns columnsFor, int cardHeight, QWidget *parent = nullptr);

    int columns() const { return m_columns; }
    // A grid cell: the card and half a gap around it.
    QSize cellSize() const { return m_cell; }
    static QRect cardIn(const QRect &cell) { return cell.adjusted(gap / 2, gap / 2, -gap / 2, -gap / 2); }
    // For a delegate: the cell size of the grid that paints it.
    static QSize cellSize(const QWidget *view);

    // The delegate paints every cell whole and opaque on the viewport's
    // ground colour: the view then fills only the ground outside the cells,
    // instead of the whole viewport before every card is drawn over it.
    void setOpaqueCells(bool opaque);
    bool opaqueCells() const { return m_opaqueCells; }

    // Lays out now the rows the model changed, rather than on the next turn
    // of the event loop: a search field and the grid it filters then share
    // one frame, instead of the field's frame and then the grid's.
    void layOutNow() { executeDelayedItemsLayout(); }

signals:
    // After a new column count or cell size; the width of the window it follows.
    void cellsChanged(int windowWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateCells();
    int layoutWidth() const;

    Columns m_columnsFor;
    int m_cardHeight;
    int m_columns = 1;
    QSize m_cell;
    bool m_opaqueCells = false;
};
