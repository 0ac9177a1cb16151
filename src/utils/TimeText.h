#pragma once

#include <QDateTime>
#include <QString>

// Dates and times as the server and the screens write them, in English (US).
namespace TimeText {
QString stamp(const QDateTime &when);      // "yyyy-MM-dd HH:mm:ss"
QString date(const QDate &day);            // "yyyy-MM-dd"
QString printTime(const QDateTime &when);  // "yyyy-MM-dd HH:mm"
QString format(const QDateTime &when, const QString &pattern);
QString nowStamp();
}

// Transaction and temporary line numbers: the clock in milliseconds since
// 1970 as decimal text. next() never gives the same number twice in one run,
// even for two calls in one millisecond.
namespace TransactionNumber {
QString now();
QString next();
}
