#pragma once

#include <QString>
#include <optional>

// Texts of stored and received figures as screens show them.
namespace RecordText {
// A figure written with two decimals when it reads as a number; otherwise the
// text as it was stored, so a bad figure is never shown as "0.00".
QString moneyOrAsStored(const QString &figure);
// The whole number a status code text holds, or nullopt ("2" yes, "2.0", "" no).
std::optional<int> statusCode(const QString &text);
// True for an id that names nothing: empty, or the "null" of a missing value.
bool isMissingId(const QString &id);
// A record's text (a name) for a button's label, shown as it is: a button
// would take "&" for a shortcut marker and hide it.
QString onButton(const QString &text);
}
