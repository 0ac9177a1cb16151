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
// - fromJson / toJson / writeJson / readJson: box_json.h.
#pragma once

#include <QString>

#include "box_json.h"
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

}  // namespace vessax

using VessaX = vessax::VessaX;
