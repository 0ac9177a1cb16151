#pragma once

#include "printing/InvoiceData.h"

#include <QByteArray>
#include <QList>

// The batch's records have the single sheet's fields and meanings.
using InvoiceData2 = InvoiceData;
using InvoiceItem2 = InvoiceItem;

// Every sheet of the batch in one PDF, every page of a sheet with the footer
// "Page i of n" counting that sheet's pages.
class PrintSheetPDF
{
public:
    explicit PrintSheetPDF(QList<InvoiceData2> sheets) : m_sheets(std::move(sheets)) {}

    QByteArray build() const;

private:
    QList<InvoiceData2> m_sheets;
};
