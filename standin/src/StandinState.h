#pragma once

#include "OtpService.h"
#include "SessionStore.h"
#include "StandinOptions.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// What every handler may reach: the options, the database and the sign-in
// services. One per running server.
struct StandinState
{
    StandinState(const StandinOptions &options, QSqlDatabase db, QString pictureRoot)
        : options(options), db(db), pictureRoot(std::move(pictureRoot)), otp(db, options.otpTtlSeconds),
          sessions(db)
    {
    }

    StandinOptions options;
    QSqlDatabase db;
    QString pictureRoot; // the folder served under IMGDATA/
    OtpService otp;
    SessionStore sessions;
    // Last code issued per e-mail address (lower case), kept in memory and
    // only with --control, for the tests' /__control/otp.
    QHash<QString, QString> lastCodes;
};
