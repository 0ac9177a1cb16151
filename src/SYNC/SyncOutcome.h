#pragma once

#include <QString>

// How a reference-data request ended. Callers still go on in every case; the
// outcome is there so a failed download can be told from a good one.
enum class SyncOutcome {
    Stored,  // the reply was taken and written to the main box
    Refused, // the server answered, but not with HTTP 200 and status true
    Failed,  // no usable reply: transport, time-out, not JSON, wrong shapes, box error
    Discarded, // the account was left after the request was sent: the reply is not the box's any more
};

QString syncOutcomeName(SyncOutcome outcome);
