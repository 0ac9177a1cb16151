#pragma once

#include "AccountContext.h"

#include <QJsonObject>
#include <QList>
#include <functional>

class QObject;

// What the device forms offer to choose from: the account's active shifts and
// active locations, read one after the other. A read that fails leaves its
// list empty without a word; the form then asks for the missing choice.
struct DeviceChoices
{
    QList<QJsonObject> shifts;
    QList<QJsonObject> locations;

    // readDeviceData: always completes, on `context`'s lifetime.
    static void read(const AccountContext &ctx, const QObject *context, std::function<void(DeviceChoices)> done);
};
