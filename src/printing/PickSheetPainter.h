#pragma once

#include "printing/InvoiceData.h"

#include <QRectF>
#include <memory>

class QPainter;
class QPagedPaintDevice;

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
    PickSheetPainter(QPagedPaintDevice &writer, QPainter &painter);
    ~PickSheetPainter();

    // A sheet on its own; starts a new page unless nothing has been painted yet.
    void paintSheet(const InvoiceData &sheet);
    // A sheet inside a longer document, which carries a number on every
    // page: the document counts the pages of every sheet before it paints
    // the first. Each is laid out again to be painted, rather than every
    // sheet's pages being kept meanwhile, so a batch holds one sheet at a
    // time whatever its length.
    int pagesInDocument(const InvoiceData &sheet) const;
    void paintInDocument(const InvoiceData &sheet, DocumentPages pages);

    static QString pageFooter(int page, int pages);
    static constexpr qreal margin = 24;

private:
    struct Layout;
    enum class Footer { WhenSeveral, OnEveryPage };
    enum class Use { ToCount, ToPaint }; // only counting pages needs no glyphs

    std::unique_ptr<Layout> layOut(const InvoiceData &sheet, Footer footer, Use use) const;
    void paint(const Layout &layout, const InvoiceData &sheet, DocumentPages pages);
    void startPage();
    qreal tableHeaderHeight() const;
    qreal columnX(int column) const;
    qreal columnWidth(int column) const;

    QPagedPaintDevice &m_writer; // the PDF writer, or a printer set up in points
    QPainter &m_painter;
    QRectF m_area; // the page inside the margins, from (0, 0)
    bool m_anyPage = false;
    // Texts every sheet has, laid out once for the painter's life.
    struct Fixed;
    std::unique_ptr<Fixed> m_fixed;
    // Draws the pages, its buffers kept from sheet to sheet.
    class PagePainter;
    std::unique_ptr<PagePainter> m_page;
};
