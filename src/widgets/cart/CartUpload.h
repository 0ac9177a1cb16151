#pragma once

#include "CartRules.h"

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <functional>

struct AccountContext;

// The one upload path of both carts. An order's lines go to the cart's
// script as one JSON array, and exactly those uploaded lines that the
// server names as taken in `ItemsSync` (and that still stand in the box as
// they were sent) leave the box: every other line stays until the server
// has it. A line is known to the server by its `tempItemNumber`, which a
// repeat keeps, so an upload sent again after a lost reply takes no line
// twice. One upload per order at a time: a confirm while one is on its way
// sends nothing.
namespace CartUpload {
struct Result
{
    bool ok = false;       // HTTP 200, `status` the text "pass", `ItemsSync` a list
    int sent = 0;          // lines uploaded
    int taken = 0;         // lines deleted from the cart
    bool busy = false;     // an upload of this order was already on its way
    bool refused = false;  // the server answered that it took nothing
};
using Done = std::function<void(const Result &)>;

// `done` runs only while `context` lives, once the deletions are in the box's
// file; the reply is handled and the taken lines deleted whatever becomes of
// `context`.
void confirm(const CartRules &rules, const AccountContext &account, const QString &order, const QObject *context,
             Done done);
bool isUploading(const CartRules &rules, const QString &order);
// Runs `then` once the order's running upload has ended (at once when none
// runs), while `context` lives.
void afterUpload(const CartRules &rules, const QString &order, const QObject *context, std::function<void()> then);

// The keys of the `uploaded` lines that `itemsSync` names, as long as each
// key still holds that line (same order, same temporary number). Elements
// are compared as the texts they came as: a JSON number names no line.
QList<qint64> keysTaken(const CartRules &rules, const QList<CartBox::Entry> &uploaded,
                        const QList<CartBox::Entry> &now, const QJsonArray &itemsSync);
}
