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
// A text of a button, tab or menu (a name, a server text or a fixed label
// such as "Create Po Bill & Send to Warehouse"), shown as it is: a control
// would take "&" for a shortcut marker and hide it. Every place that makes
// such a control with such a text passes it through here.
QString onButton(const QString &text);
}
