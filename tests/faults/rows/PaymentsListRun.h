#pragma once

#include "FaultRow.h"

#include <functional>

class PaymentsDialog;
class QPushButton;

// The payments dialog of an invoice or a purchase order opened by its
// "Payment" button `pay` while its list request meets the fault: it opens
// whatever became of the list, empty and without a word after a failure; a
// reply with one odd byte in the date shows its one payment.
FaultRun paymentsListRun(FaultBench &b, QPushButton *pay);

// A CASH payment of 5 in the open `dialog` whose answer from `addScript` is
// lost after the server took it, while the payments list it then reads meets
// the fault: found, it is said so and the dialog closes (with `alerts` chat
// alerts); not found out, the dialog stays ready and says it could not check.
// `paid` reads the order's paid total on the server.
FaultRun lostPaymentRun(FaultBench &b, PaymentsDialog *dialog, const QString &addScript, int alerts,
                        std::function<QString()> paid);
