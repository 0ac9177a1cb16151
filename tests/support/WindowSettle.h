#pragma once

class QWidget;

// Waiting for a window to come to rest after a screen was opened or an action
// started: no visible screen loader loading and, when asked, no request of the
// client's HTTP client pending, across a few turns in a row (so chained loads
// have their chance to start).
namespace WindowSettle {
bool anyLoading(QWidget *root);
bool requestsPending();
// A turn short enough for a caller that also waits for the requests, which
// then need no long quiet to start a chained load.
constexpr int shortTurnMs = 15;
// False when the window did not come to rest within timeoutMs.
bool settle(QWidget *window, int timeoutMs, bool waitForRequests = false, int turnMs = 50);
} // namespace WindowSettle
