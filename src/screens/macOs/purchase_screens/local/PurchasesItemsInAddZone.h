#pragma once

#include "widgets/cart/CartZone.h"

// The cart beside the purchase picker's grid: the order's local lines, one
// card each, "Confirm" (upload them; shown only while there are lines) and
// "Checkout" (the order's details, whatever the cart holds).
class PurchasesItemsInAddZone : public CartZone
{
    Q_OBJECT
public:
    PurchasesItemsInAddZone(const QString &idpo_SID, const QString &vendorID, const AccountContext &context,
                            QWidget *parent = nullptr);

    const QString &vendorID() const { return m_vendorID; }
    // Reads the lines again; the text is ignored.
    void _updateUi(const QString &ignored);

private:
    QString m_vendorID;
};
