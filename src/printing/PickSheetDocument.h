#pragma once

#include "printing/InvoiceData.h"
#include "printing/PickSheetPainter.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

// An A4 PDF with margins of 24 points, written into memory one sheet at a time
// so a caller can spread a long batch over several turns of the event loop.
class PickSheetDocument
{
public:
    explicit PickSheetDocument(const QString &title);
    ~PickSheetDocument();
    PickSheetDocument(const PickSheetDocument &) = delete;
    PickSheetDocument &operator=(const PickSheetDocument &) = delete;

    void addSheet(const InvoiceData &sheet,
                  PickSheetPainter::PageNumbers numbers = PickSheetPainter::PageNumbers::WhenSeveral);
    // Ends the document and hands over its bytes; empty if writing failed.
    QByteArray finish();

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    std::unique_ptr<PickSheetPainter> m_sheets;
    bool m_finished = false;
};
