/*
 * Filters a cart's shared box down to one order and to one product of that order, and deletes a
 * product's lines through CartBox::change.
 */
#include "CartRules.h"

QList<CartBox::Entry> CartRules::linesOf(const QList<CartBox::Entry> &entries, const QString &order) const
{
    QList<CartBox::Entry> out;
    for (const auto &e : entries)
        if (e.line.value(orderField) == order)
            out.append(e);
    return out;
}

QList<qint64> CartRules::keysOfProduct(const QList<CartBox::Entry> &entries, const QString &order,
                                       const QString &varietyNum_SID) const
{
    QList<qint64> out;
    for (const auto &e : linesOf(entries, order))
        if (e.line.value(QStringLiteral("varietyNum_SID")) == varietyNum_SID)
            out.append(e.key);
    return out;
}

void CartRules::deleteProduct(const QString &order, const QString &varietyNum_SID, const QObject *context,
                              CartBox::Written written) const
{
    // The change lambda may run after this call returns, so it captures a copy of the rules rather
    // than `this`.
    const CartRules rules = *this;
    cartBox().change(
        context,
        [rules, order, varietyNum_SID](const QList<CartBox::Entry> &entries) {
            // The keys come from the entries the change hands over, not from an earlier read of
            // the box.
            return CartBox::Change{.removes = rules.keysOfProduct(entries, order, varietyNum_SID)};
        },
        std::move(written));
}
