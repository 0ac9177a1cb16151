#pragma once

#include "ReferenceRequest.h"

#include <QObject>
#include <QString>

// The full reference-data download into the main box. Always completes with
// true; the outcome says whether anything was stored.
class downloadDataClass
{
public:
    using Done = ReferenceRequest::Done;

    // The callback runs only while `context` lives.
    void downloadDataFromServer(const QString &accNum, const QString &userNum, const QString &token,
                                const QObject *context, Done done);

    static constexpr const char *script = "downloadAllData.php";
};
