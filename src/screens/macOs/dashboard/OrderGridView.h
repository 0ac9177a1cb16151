#pragma once

#include <QListView>

class OrderCardDelegate;

// A grid of a fixed number of columns of cards 10/7 as wide as high, 5 apart
// across and 0 apart down. Painted items, so thousands of orders stay cheap.
class OrderGridView : public QListView
{
    Q_OBJECT
public:
    explicit OrderGridView(int columns, QWidget *parent = nullptr);
    int columns() const { return m_columns; }
    // The grid step: a card and the gap after it.
    static QSize cellFor(int viewportWidth, int columns);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void fitCells();

    int m_columns;
    OrderCardDelegate *m_delegate;
};
