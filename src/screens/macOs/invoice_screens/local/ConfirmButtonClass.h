#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <functional>

// Uploads one invoice's cart lines and deletes exactly those the server took.
class ConfirmButtonClass
{
public:
    struct Result
    {
        bool ok = false;      // the server answered "pass" with a list of taken lines
        int sent = 0;
        int taken = 0;        // lines deleted from the cart
        bool busy = false;    // an upload of this invoice was already on its way
    };
    using Done = std::function<void(const Result &)>;

    void confirmButtonPress(const QString &accNum, const QString &userNum, const QString &token, const QString &invID_SID,
                            const QObject *context, Done done);
    // Deletes the lines whose temporary number `itemsSync` names; the number
    // of lines deleted.
    int DeleteSyncedData(const QJsonArray &itemsSync);

    static bool isUploading(const QString &invID_SID);
};
