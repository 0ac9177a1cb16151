#include "CellGridView.h"

#include "BandedPaint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

CellGridView::CellGridView(Columns columnsFor, int cardHeight, QWidget *parent)
    : QListView(parent), m_columnsFor(std::move(columnsFor)), m_cardHeight(cardHeight),
      m_cell(160, cardHeight + gap)
{
    // Rows of cells left to right: the list mode lays out a grid of one cell
    // size in a single pass over plain positions, where the icon mode places
    // every item in a tree of its own, again at each filter keystroke.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSpacing(0);
    setViewportMargins(gap / 2, gap / 2, gap / 2, gap / 2);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setGridSize(m_cell);
    // Repainted after every key that changes the rows, all of its height.
    BandedPaint::install(verticalScrollBar());
}

QSize CellGridView::cellSize(const QWidget *view)
{
    if (const auto *grid = qobject_cast<const CellGridView *>(view))
        return grid->cellSize();
    return QSize(160, 256 + gap);
}

void CellGridView::updateCells()
{
    // The window, not the grid, decides the count; the grid's own width the size.
    const int windowWidth = window()->width();
    const int columns = qMax(1, m_columnsFor(windowWidth));
    // One pixel spare, or the last column would wrap.
    const int width = qMax(1, (layoutWidth() - 1) / columns);
    const QSize cell(width, m_cardHeight + gap);
    if (cell == m_cell && columns == m_columns)
        return;
    m_columns = columns;
    m_cell = cell;
    setGridSize(cell);
    doItemsLayout();
    emit cellsChanged(windowWidth);
}

int CellGridView::layoutWidth() const
{
    // A left-to-right list lays its rows out as if the vertical bar were
    // there whenever the bar may come, so the cells are cut from that width:
    // the same with or without the bar, and the row never wraps a column early.
    int width = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && !verticalScrollBar()->isHidden()) {
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this)) {
            QStyleOption option;
            option.initFrom(this);
            width -= 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option);
        }
    }
    return width;
}

void CellGridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    updateCells();
}

void CellGridView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    updateCells();
}

void CellGridView::setOpaqueCells(bool opaque)
{
    m_opaqueCells = opaque;
    viewport()->setAutoFillBackground(!opaque);
    // Nothing beneath the viewport is painted first: it paints every pixel.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    viewport()->update();
}

void CellGridView::paintEvent(QPaintEvent *event)
{
    if (m_opaqueCells && model()) {
        // The ground outside the cells shown: the spare pixels right of the
        // last column and what lies past the last cell.
        QRegion ground = event->region();
        const QBrush brush = viewport()->palette().brush(viewport()->backgroundRole());
        const QRect shown = viewport()->rect();
        const QModelIndex first = indexAt(QPoint(gap, gap));
        const int rows = model()->rowCount(rootIndex());
        // A ground that is not opaque is not under the cards either.
        for (int row = first.isValid() && brush.isOpaque() ? first.row() : rows; row < rows; ++row) {
            const QRect cell = visualRect(model()->index(row, 0, rootIndex()));
            if (cell.top() > shown.bottom())
                break;
            ground -= cell;
        }
        if (!ground.isEmpty()) {
            QPainter painter(viewport());
            for (const QRect &r : ground)
                painter.fillRect(r, brush);
        }
    }
    QListView::paintEvent(event);
}
