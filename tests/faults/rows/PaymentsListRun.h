#pragma once

#include "FaultRow.h"

class QPushButton;

// The payments dialog of an invoice or a purchase order opened by its
// "Payment" button `pay` while its list request meets the fault: it opens
// whatever became of the list, empty and without a word after a failure; a
// reply with one odd byte in the date shows its one payment.
FaultRun paymentsListRun(FaultBench &b, QPushButton *pay);
