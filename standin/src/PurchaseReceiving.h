#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Receiving a purchase order, which the business does in another app: every
// bottle of an order waiting for receiving ("2") is received and the order
// waits for payment ("3"). The stand-in offers it to the tests as a script
// and to the demo on its command line.
namespace PurchaseReceiving {
// The order must be in "2"; nothing is checked here.
void receive(const QSqlDatabase &db, qint64 idpo);
// The newest order waiting for receiving whose number is `poNum`, received;
// its id, or nothing when no such order waits.
std::optional<qint64> receiveNumbered(const QSqlDatabase &db, const QString &poNum);
}
