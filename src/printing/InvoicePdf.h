#pragma once

#include "printing/InvoiceData.h"

#include <QByteArray>

// The pick sheet of one invoice as a PDF. Nothing is written to disk.
class InvoicePdf
{
public:
    explicit InvoicePdf(InvoiceData data) : m_data(std::move(data)) {}

    QByteArray build() const;

private:
    InvoiceData m_data;
};
