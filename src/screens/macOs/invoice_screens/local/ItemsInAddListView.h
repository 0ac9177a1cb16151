#pragma once

#include "InvoiceCartLine.h"

#include <QFrame>
#include <functional>

// The card of one cart line: picture, product with price x quantity = total,
// cases/bottles, and a delete button.
class ItemsInAddListView : public QFrame
{
    Q_OBJECT
public:
    using UpdateUi = std::function<void(const QString &)>;
    ItemsInAddListView(const InvoiceCartLine &line, const QString &invID_SID, const QString &varietyNum_SID,
                       UpdateUi updateUi, QWidget *parent = nullptr);

    static QString priceLine(const InvoiceCartLine &line);
    static QString quantityText(const InvoiceCartLine &line);
};
