#pragma once

#include "widgets/CellGridView.h"

// The Add Products grid: cards 256 high in as many columns as the window's
// width allows, 10 apart, 10 from the edges.
class ProductGridView : public CellGridView
{
    Q_OBJECT
public:
    explicit ProductGridView(QWidget *parent = nullptr);
    static int columnsFor(int windowWidth);
};
