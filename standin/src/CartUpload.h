#pragma once

#include "ScriptContext.h"
#include "ScriptReply.h"

#include <QJsonObject>
#include <QString>
#include <functional>

// The rule both cart uploads follow: the lines of `InvItemsdata`, a JSON
// array, are taken by their temporary number, only into an open order of the
// caller's account and only for a product of that account, so an upload
// repeated after a lost reply never doubles a line. The reply is `status`
// "pass" with `ItemsSync`, the taken numbers (refused lines are not listed);
// a body that is not an array gets `status` "fail".
class CartUpload
{
public:
    struct Line
    {
        QJsonObject json;
        QString temp;
        qint64 order = 0;
        qint64 variety = 0;
    };
    struct Orders
    {
        QString idKey;   // the line's order id key
        QString openSql; // one row when the order (?) of the account (?) takes lines
        QString heldSql; // one row when the order (?) holds the temporary number (?)
        std::function<bool(const Line &)> store;       // false: the line is refused
        std::function<void(qint64 order)> recompute;   // once per order that took lines
    };

    static ScriptReply take(const ScriptContext &ctx, qint64 accNum, const Orders &orders);
    // A line's value when it is a JSON string, else the empty text.
    static QString textOf(const QJsonObject &line, const char *key);
};
