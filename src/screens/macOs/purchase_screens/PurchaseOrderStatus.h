#pragma once

#include "AccountContext.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

struct Card;
class QWidget;

// The purchase-order status codes, in one table for the purchase home's tabs,
// the order cards of the lists and the warehouse dashboard: each code's tab,
// its card mark and the page a tap on its card opens. Lines are added only
// while an order is open ("1"), so only an open order opens the picker.
class PurchaseOrderStatus
{
public:
    enum class Opens { Picker, Details };
    struct Info
    {
        QString code;
        QString tabTitle;
        char32_t tabGlyph;
        QString cardText;
        char32_t cardGlyph;
        QColor cardColour;
        Opens opens;
    };

    // "1" to "4", in code order.
    static const QList<Info> &all();
    // The row of a code; any code other than "1", "2" and "3" is "Completed".
    static const Info &of(const QString &code);

    // Puts the status mark of the order's code on its card.
    static void markCard(Card &card, const QString &code);
    // The page a tap on the order's card pushes: the picker of an open order,
    // the details of any other, each for the order's id and vendor.
    static QWidget *pageFor(const AccountContext &context, const QJsonObject &order);
};
