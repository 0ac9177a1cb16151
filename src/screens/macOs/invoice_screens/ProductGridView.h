#pragma once

#include <QListView>

// The Add Products grid: cells 256 high in as many columns as the window's
// width allows, 10 apart, 10 from the edges.
class ProductGridView : public QListView
{
    Q_OBJECT
public:
    explicit ProductGridView(QWidget *parent = nullptr);
    static int columnsFor(int windowWidth);
    void updateCells();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
