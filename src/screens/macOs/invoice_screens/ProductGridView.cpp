/*
 * Picks the product grid's column count from window width: 2, rising to 5 at 1920 or wider.
 */
#include "ProductGridView.h"

ProductGridView::ProductGridView(QWidget *parent) : CellGridView(&ProductGridView::columnsFor, 256, parent) {}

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
