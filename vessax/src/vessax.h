// vessax: what the Qt client adds to the box store.
//
// - VessaX::initVestra(): readies the store at start-up: the user's documents
//   folder (QStandardPaths::DocumentsLocation, created when missing, with the
//   platform's separators) becomes the home folder of the global store, and
//   the store's file operations run on the Qt event loop. Fails when there is
//   no QCoreApplication or no documents folder; the home folder then stays
//   unset.
//   When the application quits (aboutToQuit, and at the latest when the
//   QCoreApplication goes away, for programs that never ran its event loop),
//   every queued box operation runs and the store's boxes are closed, so a
//   write made just before quitting is in its file when the process ends.
// - QtEventLoopExecutor: runs each operation in a later turn of the Qt event
//   loop, on the application's (the window's) thread.
// - fromJson / toJson / writeJson / readJson: conversions between JSON and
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
#include <QString>

#include "event_loop_executor.h"
#include "vessa/vessa.h"

namespace vessax {

class VessaX {
 public:
  static vessa::Pending<void> initVestra();
  // initVestra with a given folder and store (what initVestra does once it
  // has the documents folder).
  static vessa::Pending<void> initVestraAt(const QString& folder, vessa::VessaInterface& store);
  // What quitting does: runs every queued operation, closes the boxes of
  // every store readied here and runs their closing.
  static void flushAndCloseAll();
};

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

using VessaX = vessax::VessaX;
