#pragma once

#include "vessa/value.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

// Parses a big JSON reply a slice at a time in turns of the event loop, so
// the window keeps painting and taking input while megabytes are read. The
// result keeps the members of each object in their order.
namespace SlicedJson {
// nullopt when the body is not JSON.
using Done = std::function<void(std::optional<vessa::BoxValue> document)>;
// `done` runs only while `context` lives; the first slice runs at once.
void parse(const QByteArray &body, const QObject *context, Done done);
}
