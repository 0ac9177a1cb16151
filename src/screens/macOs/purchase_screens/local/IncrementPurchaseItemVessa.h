#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Deletes every cart line of one purchase order and product.
class IncrementPurchaseItemVessa
{
public:
    // The deletion goes on even when `context` goes; `done` runs once it is
    // in the box's file, while `context` lives.
    void DeleteFullItem(const QString &idpo_SID, const QString &varietyNum_SID, const QObject *context,
                        std::function<void()> done);
};
