#pragma once

#include "printing/InvoiceData.h"

#include <QByteArray>

class QPrinter;

// The pick sheet of one invoice as a PDF. Nothing is written to disk.
class InvoicePdf
{
public:
    explicit InvoicePdf(InvoiceData data) : m_data(std::move(data)) {}

    QByteArray build() const;
    // The same sheet drawn onto a printer; false when the printer refused it.
    bool print(QPrinter &printer) const;

private:
    InvoiceData m_data;
};
