#pragma once

#include "printing/InvoiceData.h"

#include <QRectF>
#include <memory>

class QPainter;
class QPdfWriter;

// Lays one pick sheet out on the writer's pages, in points: the header row,
// the print time, the divider, the bordered lines table and the closing line
// at the foot. A table that does not fit goes on over further pages; each
// continuation page starts with the sheet's route, invoice number and
// customer and the table's header row, and a row taller than what is left of
// a page goes on over the next one. The closing line stands on the sheet's
// last page. A sheet on its own numbers its pages "Page i of n" only when it
// takes several; a sheet inside a longer document carries the document's
// numbers on every page.
class PickSheetPainter
{
public:
    // Where a sheet's pages stand in the whole document: the number of its
    // first page (from 1) and the document's page count.
    struct DocumentPages
    {
        int first = 1;
        int total = 1;
    };

    PickSheetPainter(QPdfWriter &writer, QPainter &painter);
    ~PickSheetPainter();

    // Each starts a new page unless nothing has been painted yet.
    void paintSheet(const InvoiceData &sheet);
    void paintSheet(const InvoiceData &sheet, DocumentPages pages);
    // The pages the sheet takes inside a document (a number on every page),
    // so a document can be counted before it is painted.
    int pagesOf(const InvoiceData &sheet) const;

    static QString pageFooter(int page, int pages);
    static constexpr qreal margin = 24;

private:
    struct Layout;
    enum class Footer { WhenSeveral, OnEveryPage };

    std::unique_ptr<Layout> layOut(const InvoiceData &sheet, Footer footer) const;
    void paint(const Layout &layout, const InvoiceData &sheet, DocumentPages pages);
    void startPage();
    qreal paintContinuation(const InvoiceData &sheet, qreal y);
    qreal paintTableHeader(qreal y);
    qreal tableHeaderHeight() const;
    qreal columnX(int column) const;
    qreal columnWidth(int column) const;

    QPdfWriter &m_writer;
    QPainter &m_painter;
    QRectF m_area; // the page inside the margins, from (0, 0)
    bool m_anyPage = false;
};
