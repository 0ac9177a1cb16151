#pragma once

#include "printing/InvoiceData.h"

#include <QByteArray>
#include <QList>

class PickSheetDocument;
class QPrinter;

// The batch's records have the single sheet's fields and meanings.
using InvoiceData2 = InvoiceData;
using InvoiceItem2 = InvoiceItem;

// Every sheet of the batch in one PDF, every page with the footer "Page i of n"
// counting the pages of the whole document.
class PrintSheetPDF
{
public:
    explicit PrintSheetPDF(QList<InvoiceData2> sheets) : m_sheets(std::move(sheets)) {}

    QByteArray build() const;
    // The same pages drawn onto a printer; false when the printer refused them.
    bool print(QPrinter &printer) const;

private:
    void addAll(PickSheetDocument &document) const;

    QList<InvoiceData2> m_sheets;
};
