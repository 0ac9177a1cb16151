#pragma once

#include "ReferenceRequest.h"

#include <QObject>
#include <QString>

// The product refresh: rewrites "varieties" of the main box alone. Always
// completes with true; the outcome says whether anything was stored.
class customSync
{
public:
    using Done = ReferenceRequest::Done;

    void SyncVaratiesServer(const QString &accNum, const QString &userNum, const QString &token, const QObject *context,
                            Done done);

    static constexpr const char *script = "customSync/syncvaraties.php";
};
