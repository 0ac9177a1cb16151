#pragma once

#include "AccountContext.h"

#include <functional>

class QWidget;
class PickSheetProgressDialog;

// The dashboard's "Print All PickSheets": opens the progress dialog over the
// screen holding `origin`. Only one batch runs at a time; a second start
// while one runs does nothing and returns null. `onClose` runs once, after
// the print dialog has closed.
namespace PickSheetBatch {
PickSheetProgressDialog *start(const AccountContext &context, QWidget *origin, std::function<void()> onClose = {});
bool isRunning();
}
