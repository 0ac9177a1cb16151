#pragma once

#include <QSqlDatabase>

// The purchase-order part of the demo data, over the catalogue the demo has
// made: each vendor's products spread over several categories, the demo
// orders' lines with their totals, and with the large set one vendor who
// supplies thousands of products (the purchase picker's biggest case).
namespace PurchaseDemoData {
void add(const QSqlDatabase &db, bool large);
}
