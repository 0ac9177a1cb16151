#pragma once

#include "functions/CartBox.h"

#include <QString>
#include <functional>

// What one cart does its own way; the zone, its painted lines and the upload
// take everything else from here. The lines of every order of a cart share
// one box and are told apart by `orderField`, compared as text. The adding
// of a line (its fields, checks and the quantity rule) is the cart's own
// action; it hands the box a CartBox::Change.
struct CartRules
{
    QString box;          // the local box of the cart's lines
    QString orderField;   // "invID_SID", "idpo_SID"
    QString uploadScript; // the script that takes an order's lines
    // The lines sent and the server's reply go to the debug log.
    bool logsUpload = false;
    // The bar once the server has taken every line of an upload.
    QString takenText;
    // The bold quantity of a card, in pixels.
    int quantityPixelSize = 16;
    // A card has a "-" and a "+" beside its quantity.
    bool stepButtons = false;
    // The texts a card shows beside its product: price X qty = total, and
    // the quantity as cases/bottles.
    std::function<QString(const CartFields &)> priceLine;
    std::function<QString(const CartFields &)> quantityText;
    // The zone's name; its parts are named after it ("Confirm", "Checkout",
    // "Lines" appended) for style sheets and tests.
    QString objectName;

    CartBox cartBox() const { return CartBox(box); }
    // The lines of one order, in key order.
    QList<CartBox::Entry> linesOf(const QList<CartBox::Entry> &entries, const QString &order) const;
    // The keys of an order's lines of one product.
    QList<qint64> keysOfProduct(const QList<CartBox::Entry> &entries, const QString &order,
                                const QString &varietyNum_SID) const;
    // Deletes every line of the order and product (CartBox::change).
    void deleteProduct(const QString &order, const QString &varietyNum_SID, const QObject *context,
                       CartBox::Written written) const;
};
