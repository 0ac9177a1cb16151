#pragma once

#include "AccountContext.h"
#include "StandinProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

// Records of the demo data that tests open screens on.
namespace DemoRecords {
// The session fields of `ctx` as the client sends them (udid "test-udid").
StandinProcess::Fields session(const AccountContext &ctx);
// The first invoice of the account in `status` that `fits` ("" when none).
QString firstInvoice(StandinProcess &server, const AccountContext &ctx, const QString &status,
                     const std::function<bool(const QString &)> &fits = {});
// The first record of a list of the main box.
QJsonObject firstOf(const QString &boxKey);
// A new open invoice of the account's first active customer with one line
// per bottle count, each of the next of `products` (10.00 a bottle, taxes
// 0.50, 0.25 and 1.00); its id.
QString invoiceWithLines(StandinProcess &server, const AccountContext &ctx, const QJsonArray &products,
                         const QList<int> &bottles);
// Moves an invoice on to `status` ("2", "6", "7", "8", "9") the way the
// client and the driver do: confirmed, sent to the warehouse, every line
// picked, ready with a driver, in transit, delivered. False when a step was refused.
bool advanceInvoice(StandinProcess &server, const AccountContext &ctx, const QString &invId, const QString &status);
} // namespace DemoRecords
