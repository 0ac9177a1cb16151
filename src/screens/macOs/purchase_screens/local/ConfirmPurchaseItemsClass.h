#pragma once

#include "PurchaseCartRules.h"
#include "widgets/cart/CartUpload.h"

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <functional>

// Uploads one purchase order's cart lines and deletes exactly those of them
// the server took: the purchase cart's face of CartUpload. The upload
// succeeds only on HTTP 200 with `status` the text "pass" and `ItemsSync` a
// JSON array; anything else leaves the cart as it was.
class ConfirmPurchaseItemsClass
{
public:
    using Result = CartUpload::Result;
    using Done = CartUpload::Done;

    // The reply is handled, and the taken lines deleted, even when `context`
    // has gone; `done` runs only while it lives.
    void confirmButtonPress(const QString &accNum, const QString &userNum, const QString &token,
                            const QString &idpo_SID, const QObject *context, Done done);
    // Deletes the uploaded lines that `itemsSync` names; the number deleted.
    int DeleteSyncedData(const QList<PurchaseCartRules::Entry> &uploaded, const QJsonArray &itemsSync);

    static bool isUploading(const QString &idpo_SID);
    // Runs `then` once the order's running upload has ended (at once when
    // none runs), while `context` lives.
    static void afterUpload(const QString &idpo_SID, const QObject *context, std::function<void()> then);
};
