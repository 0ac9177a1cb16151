/*
 * Draws the invoice's single sheet through a fresh PickSheetDocument, either into PDF bytes titled
 * with the invoice number or onto a printer.
 */
#include "printing/InvoicePdf.h"

#include "printing/PickSheetDocument.h"

QByteArray InvoicePdf::build() const
{
    PickSheetDocument document(QStringLiteral("Pick sheet ") + m_data.invoiceNumber);
    document.addSheet(m_data);
    return document.finish();
}

bool InvoicePdf::print(QPrinter &printer) const
{
    PickSheetDocument document(printer);
    document.addSheet(m_data);
    return document.finishPrinting();
}
