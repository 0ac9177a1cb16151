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

void OrderGridView::fitCells()
{
    // Each grid step holds a card and the gap after it.
    const int step = qMax(20, (viewport()->width() - 1) / m_columns);
    const int height = qMax(14, int((step - DashboardLayout::cellGap) / DashboardLayout::cellAspect));
    const QSize grid(step, height);
    if (gridSize() == grid)
        return;
    m_delegate->setCellSize(grid);
    setGridSize(grid);
}
