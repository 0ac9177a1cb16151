#pragma once

#include "PurchaseCartLine.h"

#include <QListView>

// The cards of one order's cart lines, painted (an order can hold many
// lines), one per line in four parts of the widths 1 : 3 : 3 : 1: the
// product's picture; the product with price X qty = total; a red "-", the
// quantity as cases/bottles and a green "+"; a delete button.
class PurchaseItemsInAddListView : public QListView
{
    Q_OBJECT
public:
    enum class Button { Minus, Plus, Delete };

    explicit PurchaseItemsInAddListView(QWidget *parent = nullptr);

    void setLines(QList<PurchaseCartLine> lines);
    int count() const;
    PurchaseCartLine lineAt(int row) const;

    // In viewport coordinates.
    QRect cardRect(int row) const;
    QRect buttonRect(int row, Button button) const;

    // "10.0 X 24.0 = 240.00": the price's shortest text, the quantity as
    // stored, and the whole bottles (halves away from zero) times the price
    // as money, worked out exactly.
    static QString priceLine(const PurchaseCartLine &line);
    // The whole bottles as cases "/" bottles; a line whose case size is no
    // whole number above 0 shows its quantity as stored.
    static QString quantityText(const PurchaseCartLine &line);

signals:
    void buttonTapped(int row, PurchaseItemsInAddListView::Button button);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Model;
    class Delegate;
    Model *m_model;
};
