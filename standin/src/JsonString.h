#pragma once

#include <QByteArray>
#include <QStringView>

// JSON text written by hand, byte for byte as QJsonDocument::toJson(Compact)
// writes it, for answers too big to build as QJsonObject first.
namespace JsonString {

// `s` as a quoted JSON string: `"` `\` and control characters escaped (\uXXXX
// in lower-case hex when there is no short form), other characters as UTF-8,
// a lone surrogate as \uXXXX.
void append(QByteArray &out, QStringView s);

} // namespace JsonString
