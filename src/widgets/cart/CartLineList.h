#pragma once

#include "CartRules.h"

#include <QListView>

// The lines of one order's cart, painted (an order can hold many lines),
// one card per line in four parts of the widths 1 : 3 : 3 : 1: the product's
// picture; the product with price X qty = total; the quantity as
// cases/bottles (between a red "-" and a green "+" where the cart has them);
// a delete button. A card grows with its texts up to a few lines each and
// ends a longer text with "…", so no text leaves its part or widens the list.
class CartLineList : public QListView
{
    Q_OBJECT
public:
    enum class Button { Minus, Plus, Delete };

    explicit CartLineList(const CartRules &rules, QWidget *parent = nullptr);

    void setLines(QList<CartFields> lines);
    int count() const;
    CartFields lineAt(int row) const;

signals:
    // `at` is the press in global coordinates.
    void buttonTapped(int row, CartLineList::Button button, const QPoint &at);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Model;
    class Delegate;
    CartRules m_rules;
    Model *m_model;
};
