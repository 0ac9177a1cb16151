#pragma once

#include "ValidatedField.h"

#include <QString>
#include <optional>

// The field checks of the attendance forms. A pattern must match the whole
// text as typed; a trailing line break does not slip through.
namespace AttendanceChecks {
inline const QString lettersAndSpaces = QStringLiteral(R"([a-zA-Z\s]+)");
inline const QString lettersOnly = QStringLiteral("[a-zA-Z]+");
inline const QString digitsOnly = QStringLiteral("[0-9]+");
// One or more letters, digits, underscores, hyphens or dots; "@"; groups each
// followed by a dot; 2 to 4 of the same signs. ASCII only.
inline const QString emailAddress = QStringLiteral(R"([\w.-]+@([\w-]+\.)+[\w-]{2,4})");

// `emptyMessage` for an empty text, `message` when the text does not match.
ValidatedField::Validator matching(const QString &emptyMessage, const QString &pattern, const QString &message);
// `emptyMessage` for an empty text, "Please enter a valid number" when it is no decimal number.
ValidatedField::Validator number(const QString &emptyMessage);
bool matches(const QString &pattern, const QString &text);
// A decimal floating-point number: an optional sign, digits with an optional
// point and fraction, an optional exponent, white space around it.
std::optional<double> decimal(const QString &text);
}
