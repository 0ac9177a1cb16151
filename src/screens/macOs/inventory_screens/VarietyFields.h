#pragma once

#include "AccountContext.h"
#include "HttpClient.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "widgets/TypedTextFilter.h"

// The product form's inputs in screen order and the request's fields in send
// order, which differ: the two are kept as data so each can be checked.
struct VarietyInput
{
    enum class Kind { Text, TypeChoice, ManageStock };
    QString label;
    QString key;
    Kind kind = Kind::Text;
    std::optional<TypedTextFilter::Kind> filter; // text inputs only
    QString requiredMessage;                     // empty: no validator
    QString addInitial;
};

namespace VarietyFields {
using Values = QHash<QString, QString>; // key -> text ("ltype" the type, "manageStock" "1"/"0")

const QList<VarietyInput> &inputs();
const QStringList &types();
// The product keys sent after the ids, in send order.
const QStringList &sendOrder();

FormFields addRequest(const AccountContext &ctx, const QString &itemNum, const Values &values);
FormFields editRequest(const AccountContext &ctx, const QString &itemNum, const QString &varietyNum,
                       const Values &values);
}
