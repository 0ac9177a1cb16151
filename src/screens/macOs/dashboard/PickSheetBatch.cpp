/*
 * A file-level flag marks one running batch. start refuses when the flag is set or origin has no
 * Navigator. Otherwise it sets the flag and opens a PickSheetProgressDialog whose close callback
 * clears the flag and then runs the caller's onClose.
 */
#include "PickSheetBatch.h"

#include "Navigator.h"
#include "screens/macOs/dashboard/PickSheetProgressDialog.h"

namespace {
bool running = false;
}

bool PickSheetBatch::isRunning()
{
    return running;
}

PickSheetProgressDialog *PickSheetBatch::start(const AccountContext &context, QWidget *origin,
                                               std::function<void()> onClose)
{
    if (running || !Navigator::of(origin))
        return nullptr;
    running = true;
    auto *dialog = new PickSheetProgressDialog(
        [onClose = std::move(onClose)] {
            // The flag is cleared before onClose runs, so onClose may start a new batch.
            running = false;
            if (onClose)
                onClose();
        },
        context.userNum, context.accNum, context.token);
    dialog->open(origin);
    return dialog;
}
