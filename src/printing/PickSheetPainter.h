#pragma once

#include "printing/InvoiceData.h"

#include <QRectF>

class QPainter;
class QPdfWriter;

// Lays one pick sheet out on the writer's pages, in points: the header row,
// the print time, the divider, the bordered lines table and the closing line
// at the foot. A table that does not fit goes on over further pages; each
// continuation page starts with the sheet's route, invoice number and
// customer and the table's header row, and a row taller than what is left of
// a page goes on over the next one. The closing line stands on the sheet's
// last page; "Page i of n", counting the sheet's own pages, stands at the foot
// of every page when asked for, else only when the sheet takes several.
class PickSheetPainter
{
public:
    enum class PageNumbers { WhenSeveral, OnEveryPage };

    PickSheetPainter(QPdfWriter &writer, QPainter &painter);

    // Starts a new page unless nothing has been painted yet.
    void paintSheet(const InvoiceData &sheet, PageNumbers numbers = PageNumbers::WhenSeveral);

    static QString pageFooter(int page, int pages);
    static constexpr qreal margin = 24;

private:
    void startPage();
    qreal paintHeaderRow(const InvoiceData &sheet, qreal y);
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
