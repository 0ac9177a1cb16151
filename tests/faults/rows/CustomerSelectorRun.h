#pragma once

#include "FaultRow.h"

class CustomerSelectorDialog;

// A new invoice from a customer selector, as the dashboard's "Quick Invoice"
// and the invoices home's "Add Invoice" make it: `open` shows the selector,
// the act taps its first customer. A failure closes the selector and opens
// and shows nothing; no fault makes two invoices of one tap.
FaultRun newInvoiceFromSelector(FaultBench &b, QWidget *home, std::function<CustomerSelectorDialog *()> open);
