#pragma once

#include "printing/InvoiceData.h"
#include "printing/PickSheetPainter.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

class QPrinter;

// An A4 PDF with margins of 24 points, written into memory one sheet at a time
// so a caller can spread a long batch over several turns of the event loop.
// The same drawing goes onto a printer, in vectors and text, on the paper the
// user chose there.
// A sheet alone numbers its own pages; the sheets of a batch are numbered
// across the whole document, so the batch counts every sheet's pages before
// it adds the first.
class PickSheetDocument
{
public:
    // expectedBytes: room the written file is likely to fill (a batch knows
    // its sheets); what stays unused is never touched.
    explicit PickSheetDocument(const QString &title, qsizetype expectedBytes = 0);
    explicit PickSheetDocument(QPrinter &printer);
    ~PickSheetDocument();
    PickSheetDocument(const PickSheetDocument &) = delete;
    PickSheetDocument &operator=(const PickSheetDocument &) = delete;

    void addSheet(const InvoiceData &sheet);
    // A sheet of a batch: its pages counted first, then added once the
    // batch's pages are counted.
    int pagesOf(const InvoiceData &sheet) const { return m_sheets->pagesInDocument(sheet); }
    void addSheet(const InvoiceData &sheet, PickSheetPainter::DocumentPages pages);
    // Ends the document and hands over its bytes; empty if writing failed.
    QByteArray finish();
    // Ends the printed document; false when the printer refused it.
    bool finishPrinting();
    // Written documents ended on the window's thread (tests): a batch's
    // hundreds of pages are made on a worker.
    static int finishedOnWindowThread();

private:
    bool painting();

    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPagedPaintDevice *m_device = nullptr; // the writer or the printer
    QPainter m_painter;
    std::unique_ptr<PickSheetPainter> m_sheets;
    bool m_finished = false;
};
