#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Deletes every cart line of one invoice and product.
class IncrementItemVessa
{
public:
    void DeleteFullItem(const QString &invID_SID, const QString &varietyNum_SID, const QObject *context,
                        std::function<void()> done);
};
