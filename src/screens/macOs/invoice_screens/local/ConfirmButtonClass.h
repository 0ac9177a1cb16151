#pragma once

#include "widgets/cart/CartUpload.h"

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <functional>

// Uploads one invoice's cart lines and deletes exactly those the server
// took: the invoice cart's face of CartUpload.
class ConfirmButtonClass
{
public:
    using Result = CartUpload::Result;
    using Done = CartUpload::Done;

    void confirmButtonPress(const QString &accNum, const QString &userNum, const QString &token, const QString &invID_SID,
                            const QObject *context, Done done);
    // Deletes the lines whose temporary number `itemsSync` names; the number
    // of lines deleted.
    int DeleteSyncedData(const QJsonArray &itemsSync);

    static bool isUploading(const QString &invID_SID);
};
