#pragma once

#include "functions/CartFields.h"

#include <QString>
#include <optional>

// The texts of one invoice cart line's card (the cart zone paints the cards).
class ItemsInAddListView
{
public:
    // "10.0 X 2.5 = 30.00": the price's shortest text, the quantity as
    // stored, and the whole bottles (halves away from zero) times the price.
    static QString priceLine(const CartFields &line);
    // cases/bottles; a line without a usable case size shows its bottles.
    static QString quantityText(const CartFields &line);
    // The whole bottles of a quantity split as cases/bottles; nullopt when
    // the quantity is no number or the case size no whole number above 0.
    static std::optional<QString> casesAndBottles(const QString &qty, const QString &caseqty);
};
