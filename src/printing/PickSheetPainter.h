#pragma once

#include "printing/InvoiceData.h"

#include <QRectF>

class QPainter;
class QPdfWriter;

// Lays one pick sheet out on the writer's pages, in points: the header row,
// the print time, the divider, the bordered lines table and the closing line
// at the foot. A table that does not fit goes on over further pages, each
// starting with the table's header row; the closing line (and the footer, when
// given) stands on the sheet's last page.
class PickSheetPainter
{
public:
    PickSheetPainter(QPdfWriter &writer, QPainter &painter);

    // Starts a new page unless nothing has been painted yet.
    void paintSheet(const InvoiceData &sheet, const QString &footer = {});

    static constexpr qreal margin = 24;

private:
    void startPage();
    qreal paintHeaderRow(const InvoiceData &sheet, qreal y);
    qreal paintTableHeader(qreal y);
    qreal columnX(int column) const;
    qreal columnWidth(int column) const;

    QPdfWriter &m_writer;
    QPainter &m_painter;
    QRectF m_area; // the page inside the margins, from (0, 0)
    bool m_anyPage = false;
};
