#pragma once

#include "widgets/cart/CartZone.h"

// The cart strip beside Add Products' grid: the invoice's local lines,
// "Confirm" (upload) and "Checkout" (the details without uploading).
class ItemsInAddZone : public CartZone
{
    Q_OBJECT
public:
    ItemsInAddZone(const QString &invID_SID, const AccountContext &context, QWidget *parent = nullptr);

    // Reads the lines again; the text is ignored.
    void _updateUi(const QString &ignored);
};
