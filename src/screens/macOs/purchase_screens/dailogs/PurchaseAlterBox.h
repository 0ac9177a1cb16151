#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>

class QWidget;

// "Add Purchase Item": the line entry of the purchase picker. It shows the
// product's facts, prices and costs, takes cases and bottles, a case and a
// bottle price and three taxes, and "Add" writes one cart line.
class PurchaseAlterBox
{
public:
    using Refresh = std::function<void(const QString &)>;

    // Opens the dialog over the screen that holds `place`; `refresh` runs
    // after a line was written. A product whose case size or costs are no
    // numbers cannot be entered: the dialog does not open and a bar says why.
    static void openSoldAddItem(const QString &idpo_SID, const QString &varietyNum_SID, const QJsonObject &product,
                                QWidget *place, Refresh refresh);
};
