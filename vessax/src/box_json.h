// vessax's conversions between JSON and the store's values, for code that
// handles values without reaching the store itself (BoxAccess is the way
// to the boxes).
//
// fromJson / toJson / writeJson / readJson: conversions between JSON and
//   BoxValue. Maps keep their order in writeJson and readJson (QJsonObject
//   sorts its keys, so fromJson of a QJsonObject gets them sorted).
//
// Numbers: a JSON number written without a fraction or an exponent that fits
// in 64 bits is an integer (type 1 in a box file, stored as a double, exact up
// to 2^53); any other number is a real (type 2). So "12" stays 12 and "12.0"
// stays 12.0 through a box and back. Qt's own JSON parser keeps every whole
// number that fits in 64 bits as an integer, so fromJson of a QJsonValue
// parsed by Qt gives an integer for "12.0" too; readJson keeps the
// difference and is the reader to use for box contents. writeJson writes integers in decimal and
// reals as the shortest text that reads back as the same double, always with
// a decimal point or an exponent (12.0, 0.1, 1e+21); a real that is not
// finite is written as null.
#pragma once

#include <QByteArray>
#include <QJsonValue>

#include "vessa/error.h"
#include "vessa/value.h"

namespace vessax {

vessa::BoxValue fromJson(const QJsonValue& value);
QJsonValue toJson(const vessa::BoxValue& value);
// Compact JSON, maps in their own key order. Texts are escaped as JSON
// requires (quote, backslash, control characters); other characters are
// written as UTF-8. Map keys that are not texts are written as their text
// form; byte arrays as lists of numbers; date-times as ISO-8601 texts; big
// integers as numbers; object lists as lists of their keys.
QByteArray writeJson(const vessa::BoxValue& value);
// Parses JSON keeping the order of object members (a later equal member
// replaces the earlier value in its place). Raises vessa::FormatException on
// malformed input.
vessa::BoxValue readJson(const QByteArray& json);

}  // namespace vessax
