#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>

// The demo's drivers and the geocoder's places. Drivers stand a few
// kilometres round the spot where the maps open (latitude 50.5, longitude
// 30.51), so their lorries show at once; one has never reported a position.
// The places lie round the same spot and round the attendance locations,
// one with a plus sign in its name and some with letters beyond ASCII.
namespace DriverDemoData {
// Twelve drivers of the account, the last two disabled, each on one of the
// routes in turn; answers their ids. The places are seeded with the first
// account.
QList<qint64> add(QSqlDatabase db, qint64 accNum, const QList<qint64> &routeIds, const QDate &today);
}
