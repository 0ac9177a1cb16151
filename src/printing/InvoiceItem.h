#pragma once

#include <QString>

// One line of a pick sheet, every field already text.
struct InvoiceItem
{
    QString location;
    QString vintage;
    QString quantity; // cases "/" bottles
    QString barcodes; // case barcode, a line feed, bottle barcode
    QString itemNumber;
    QString product;
};
