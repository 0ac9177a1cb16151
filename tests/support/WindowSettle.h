#pragma once

class QWidget;

// Waiting for a window to come to rest after a screen was opened or an action
// started: no visible screen loader loading and, when asked, no request of the
// client's HTTP client pending, across a few turns in a row (so chained loads
// have their chance to start).
namespace WindowSettle {
bool anyLoading(QWidget *root);
bool requestsPending();
// False when the window did not come to rest within timeoutMs.
bool settle(QWidget *window, int timeoutMs, bool waitForRequests = false);
} // namespace WindowSettle
