/*
 * Shows cards in an icon-mode QListView that wraps at a fixed column count. fitCells computes the
 * grid step from the viewport width whenever the view is resized or its geometry is updated. It
 * hands that step to the delegate too, so the item size and the grid always agree.
 */
#include "OrderGridView.h"

#include "DashboardLayout.h"
#include "OrderCardDelegate.h"

#include <QResizeEvent>
#include <QScrollBar>

OrderGridView::OrderGridView(int columns, QWidget *parent)
    : QListView(parent), m_columns(qMax(1, columns)), m_delegate(new OrderCardDelegate(this))
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // A permanent bar keeps the viewport width, and with it the cell size, from changing as the
    // bar would appear or vanish.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(m_delegate);
    verticalScrollBar()->setSingleStep(20);
}

void OrderGridView::resizeEvent(QResizeEvent *event)
{
    fitCells();
    QListView::resizeEvent(event);
}

void OrderGridView::updateGeometries()
{
    fitCells();
    QListView::updateGeometries();
}

QSize OrderGridView::cellFor(int viewportWidth, int columns)
{
    // Each grid step holds a card and the gap after it.
    const int step = qMax(20, (viewportWidth - 1) / qMax(1, columns));
    return {step, qMax(14, int((step - DashboardLayout::cellGap) / DashboardLayout::cellAspect))};
}

void OrderGridView::fitCells()
{
    const QSize grid = cellFor(viewport()->width(), m_columns);
    // Skipping an unchanged size stops setGridSize, which lays items out again, from repeating on
    // every updateGeometries.
    if (gridSize() == grid)
        return;
    // The delegate gets the size before the grid changes, so the relayout reads the new sizeHint.
    m_delegate->setCellSize(grid);
    setGridSize(grid);
}
