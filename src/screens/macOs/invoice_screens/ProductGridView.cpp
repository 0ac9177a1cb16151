#include "ProductGridView.h"

#include "screens/macOs/inventory_screens/widgets/itemTreeWithStock.h"

#include <QResizeEvent>

ProductGridView::ProductGridView(QWidget *parent) : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSpacing(0);
    setViewportMargins(5, 5, 5, 5);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
}

int ProductGridView::columnsFor(int windowWidth)
{
    if (windowWidth >= 1920)
        return 5;
    if (windowWidth >= 1360)
        return 4;
    if (windowWidth >= 1280)
        return 3;
    return 2;
}

void ProductGridView::updateCells()
{
    const int columns = columnsFor(window()->width());
    const int usable = viewport()->width() - 2; // keep the last column from wrapping
    const int cellWidth = std::max(60, usable / columns);
    setGridSize(QSize(cellWidth, 256 + 10));
    if (auto *card = qobject_cast<itemsTreeWithStock *>(itemDelegate()))
        card->setWindowWidth(window()->width());
}

void ProductGridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    updateCells();
}
