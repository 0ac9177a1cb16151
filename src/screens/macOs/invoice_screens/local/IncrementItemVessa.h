#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Deletes every cart line of one invoice and product.
class IncrementItemVessa
{
public:
    // The deletion goes on even when `context` goes; `done` runs once it is
    // in the box's file, while `context` lives.
    void DeleteFullItem(const QString &invID_SID, const QString &varietyNum_SID, const QObject *context,
                        std::function<void()> done);
};
