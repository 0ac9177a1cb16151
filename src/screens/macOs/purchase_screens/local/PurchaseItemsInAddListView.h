#pragma once

#include "functions/CartFields.h"

#include <QString>

// The texts of one purchase cart line's card (the cart zone paints the
// cards, with "-" and "+" beside the quantity).
class PurchaseItemsInAddListView
{
public:
    // "10.0 X 24.0 = 240.00": the price's shortest text, the quantity as
    // stored, and the whole bottles (halves away from zero) times the price
    // as money, worked out exactly.
    static QString priceLine(const CartFields &line);
    // The whole bottles as cases "/" bottles; a line whose case size is no
    // whole number above 0 shows its quantity as stored.
    static QString quantityText(const CartFields &line);
};
