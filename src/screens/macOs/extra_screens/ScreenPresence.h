#pragma once

class QWidget;

// Replies and waits act only while their screen is still on the stack: a
// screen that has been replaced lingers until its deferred delete, and a
// second reply arriving in that gap must not replace the stack again.
namespace ScreenPresence {
bool isOnStack(const QWidget *screen);
}
