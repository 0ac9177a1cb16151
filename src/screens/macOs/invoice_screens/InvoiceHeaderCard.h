#pragma once

#include "screens/macOs/invoice_screens/InvoiceDetailsState.h"

#include <QFrame>

// The right-hand card of the invoice details: customer, invoice, figures.
class InvoiceHeaderCard : public QFrame
{
    Q_OBJECT
public:
    InvoiceHeaderCard(const InvoiceDetailsState &state, bool withInvoiceLinks, QWidget *parent = nullptr);

signals:
    void viewImages();
    void viewFullInvoice();
};
