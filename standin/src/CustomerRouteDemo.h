#pragma once

#include <QSqlDatabase>

// The demo's customers and routes beyond the regular set the generator
// makes: the cases the customer and route screens must show well (a status
// that is neither enabled nor disabled, no phone, no second address, no
// picture, no tax regions), customers and drivers on more than one route and
// a route nobody is on yet. Uses no random numbers, so the rest of the demo
// stays as it was.
namespace CustomerRouteDemo {
void add(const QSqlDatabase &db, qint64 accNum);
}
