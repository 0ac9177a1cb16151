#include "printing/PickSheetPainter.h"

#include "printing/PickSheetFonts.h"
#include "printing/WrappedText.h"

#include <QPainter>
#include <QPdfWriter>
#include <array>
#include <memory>
#include <vector>

namespace {
constexpr std::array<qreal, 7> flex = {0.5, 2, 1, 0.8, 1.8, 1, 2.5};
constexpr qreal flexTotal = 9.6;
constexpr qreal cellPadding = 5;
constexpr qreal border = 0.5;
constexpr qreal minBlockGap = 12;
constexpr qreal dividerHeight = 16;
constexpr qreal footerGap = 20;

const std::array<QString, 7> &headers()
{
    static const std::array<QString, 7> h = {QStringLiteral("#"),       QStringLiteral("Location"),
                                             QStringLiteral("Vintage"), QStringLiteral("Qty"),
                                             QStringLiteral("Barcode"), QStringLiteral("Item #"),
                                             QStringLiteral("Product")};
    return h;
}

struct Block
{
    QString heading;
    QStringList lines;
};

using Cells = std::vector<std::unique_ptr<WrappedText>>;
} // namespace

PickSheetPainter::PickSheetPainter(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter)
{
    const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Point);
    m_area = QRectF(0, 0, paint.width(), paint.height());
}

qreal PickSheetPainter::columnX(int column) const
{
    qreal sum = 0;
    for (int i = 0; i < column; ++i)
        sum += flex[size_t(i)];
    return m_area.width() * sum / flexTotal;
}

qreal PickSheetPainter::columnWidth(int column) const
{
    return m_area.width() * flex[size_t(column)] / flexTotal;
}

void PickSheetPainter::startPage()
{
    if (m_anyPage)
        m_writer.newPage();
    m_anyPage = true;
}

qreal PickSheetPainter::paintHeaderRow(const InvoiceData &sheet, qreal y)
{
    const std::array<Block, 4> blocks = {
        Block{QStringLiteral("Route"), {sheet.routeName, sheet.routeCity, sheet.routeState}},
        Block{QStringLiteral("Invoice "), {QStringLiteral("#: ") + sheet.invoiceNumber, sheet.orderDate}},
        Block{QStringLiteral("Customer"), {sheet.customerName, sheet.addressLine1, sheet.addressLine2}},
        Block{QStringLiteral("Client"), {sheet.clientName}}};
    const QFont heading = PickSheetFonts::font(12, true);
    const QFont body = PickSheetFonts::font(10);
    const qreal unbounded = m_area.width();

    // Natural widths first; blocks too wide together share the width equally
    // and wrap, so a long address never runs into the next block.
    std::array<qreal, 4> widths{};
    qreal total = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        widths[b] = WrappedText(blocks[b].heading, heading, unbounded, &m_writer).naturalWidth();
        for (const QString &line : blocks[b].lines)
            widths[b] = qMax(widths[b], WrappedText(line, body, unbounded, &m_writer).naturalWidth());
        widths[b] = std::ceil(widths[b]) + 1;
        total += widths[b];
    }
    qreal gap = (m_area.width() - total) / 3;
    if (gap < minBlockGap) {
        gap = minBlockGap;
        widths.fill((m_area.width() - 3 * gap) / 4);
    }

    std::array<std::vector<std::unique_ptr<WrappedText>>, 4> laid;
    std::array<qreal, 4> heights{};
    qreal rowHeight = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        laid[b].push_back(std::make_unique<WrappedText>(blocks[b].heading, heading, widths[b], &m_writer));
        for (const QString &line : blocks[b].lines)
            laid[b].push_back(std::make_unique<WrappedText>(line, body, widths[b], &m_writer));
        for (const auto &t : laid[b])
            heights[b] += t->height();
        rowHeight = qMax(rowHeight, heights[b]);
    }
    m_painter.setPen(Qt::black);
    qreal x = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        qreal ty = y + (rowHeight - heights[b]) / 2;
        for (const auto &t : laid[b]) {
            t->draw(m_painter, QPointF(x, ty));
            ty += t->height();
        }
        x += widths[b] + gap;
    }
    return y + rowHeight;
}

qreal PickSheetPainter::paintContinuation(const InvoiceData &sheet, qreal y)
{
    // Whoever holds a loose page still knows whose order it is.
    WrappedText line(QStringLiteral("Route: ") + sheet.routeName + QStringLiteral("    Invoice #: ") + sheet.invoiceNumber
                         + QStringLiteral("    Customer: ") + sheet.customerName + QStringLiteral("    (continued)"),
                     PickSheetFonts::font(10, true), m_area.width(), &m_writer);
    m_painter.setPen(Qt::black);
    line.draw(m_painter, QPointF(0, y));
    return y + line.height() + 8;
}

qreal PickSheetPainter::tableHeaderHeight() const
{
    const QFont font = PickSheetFonts::font(10, true);
    qreal height = 0;
    for (int c = 0; c < 7; ++c)
        height = qMax(height, WrappedText(headers()[size_t(c)], font, columnWidth(c) - 2 * cellPadding, &m_writer).height());
    return height + 2 * cellPadding;
}

qreal PickSheetPainter::paintTableHeader(qreal y)
{
    const QFont font = PickSheetFonts::font(10, true);
    const qreal height = tableHeaderHeight();
    m_painter.setPen(QPen(Qt::black, border));
    for (int c = 0; c < 7; ++c) {
        const QRectF cell(columnX(c), y, columnWidth(c), height);
        m_painter.fillRect(cell, PickSheetFonts::headerFill());
        m_painter.drawRect(cell);
        WrappedText(headers()[size_t(c)], font, columnWidth(c) - 2 * cellPadding, &m_writer)
            .draw(m_painter, cell.topLeft() + QPointF(cellPadding, cellPadding));
    }
    return y + height;
}

QString PickSheetPainter::pageFooter(int page, int pages)
{
    return QStringLiteral("Page ") + QString::number(page) + QStringLiteral(" of ") + QString::number(pages);
}

namespace {
// A row, or the part of it that goes on one page: per cell the lines [from, to).
struct Piece
{
    int row;
    std::array<int, 7> from{}, to{};
    qreal height = 0;
};
} // namespace

void PickSheetPainter::paintSheet(const InvoiceData &sheet, PageNumbers numbers)
{
    const QFont body = PickSheetFonts::font(10);
    const int count = int(sheet.lines.size());
    std::vector<Cells> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const InvoiceItem &item = sheet.lines[i];
        const std::array<QString, 7> texts = {QString::number(i + 1), item.location,   item.vintage, item.quantity,
                                              item.barcodes,          item.itemNumber, item.product};
        for (int c = 0; c < 7; ++c)
            rows[size_t(i)].push_back(std::make_unique<WrappedText>(texts[size_t(c)], body,
                                                                    columnWidth(c) - 2 * cellPadding, &m_writer));
    }

    WrappedText closing(QStringLiteral("Thank you for your business!"), PickSheetFonts::font(9), m_area.width(),
                        &m_writer);
    std::unique_ptr<WrappedText> notice;
    if (!sheet.notice.isEmpty())
        notice = std::make_unique<WrappedText>(sheet.notice, PickSheetFonts::font(10, true), m_area.width(), &m_writer);
    const qreal closingReserve = closing.height() + (notice ? notice->height() + 8 : 0);
    const WrappedText footerSample(pageFooter(99, 99), PickSheetFonts::font(8), m_area.width(), &m_writer);
    const qreal headerHeight = tableHeaderHeight();
    const qreal continuationTop =
        WrappedText(QStringLiteral("Route"), PickSheetFonts::font(10, true), m_area.width(), &m_writer).height() + 8
        + headerHeight;

    // The first page's top is known once its header row is laid out, so the
    // header is painted before the table is split into pages.
    startPage();
    qreal y = paintHeaderRow(sheet, 0) + 8;
    WrappedText printed(QStringLiteral("Printed on: ") + sheet.printTime, PickSheetFonts::font(8), m_area.width(),
                        &m_writer);
    const qreal printedY = y;
    const qreal firstTop = y + printed.height() + dividerHeight + headerHeight;

    // The pieces of every page, above a foot at pageFoot.
    auto paginate = [&](qreal pageFoot) {
        QList<QList<Piece>> pages{{}};
        qreal at = firstTop;
        for (int i = 0; i < count; ++i) {
            const Cells &cells = rows[size_t(i)];
            // The last row leaves room for what closes the sheet, so the
            // closing line never stands alone on a page.
            const qreal limit = pageFoot - (i == count - 1 ? closingReserve : 0);
            std::array<int, 7> from{};
            while (true) {
                qreal left = 0; // the height of the row still to place
                for (int c = 0; c < 7; ++c)
                    left = qMax(left, cells[size_t(c)]->heightOf(from[size_t(c)], cells[size_t(c)]->lineCount()));
                left += 2 * cellPadding;
                const bool pageEmpty = pages.last().isEmpty();
                if (at + left <= limit) {
                    Piece piece{i, from, {}, left};
                    for (int c = 0; c < 7; ++c)
                        piece.to[size_t(c)] = cells[size_t(c)]->lineCount();
                    pages.last().append(piece);
                    at += left;
                    break;
                }
                if (!pageEmpty && left <= limit - continuationTop) {
                    pages.append(QList<Piece>()); // the whole row fits on the next page
                    at = continuationTop;
                    continue;
                }
                // Taller than what a page holds: the lines that fit here, the rest on the next.
                Piece piece{i, from, {}, 0};
                qreal used = 0;
                bool progress = false;
                for (int c = 0; c < 7; ++c) {
                    const WrappedText &t = *cells[size_t(c)];
                    const int n = t.linesFitting(from[size_t(c)], limit - at - 2 * cellPadding, pageEmpty);
                    piece.to[size_t(c)] = from[size_t(c)] + n;
                    used = qMax(used, t.heightOf(from[size_t(c)], piece.to[size_t(c)]));
                    progress = progress || n > 0;
                }
                if (progress) {
                    piece.height = used + 2 * cellPadding;
                    pages.last().append(piece);
                    from = piece.to;
                }
                pages.append(QList<Piece>());
                at = continuationTop;
            }
        }
        return pages;
    };
    // Page numbers take room at every page's foot; a sheet that numbers its
    // pages only when it has several is first laid out without them.
    qreal pageFoot = m_area.height() - footerGap - footerSample.height();
    QList<QList<Piece>> pages;
    if (numbers == PageNumbers::WhenSeveral) {
        pages = paginate(m_area.height());
        if (pages.size() == 1)
            pageFoot = m_area.height();
        else
            pages = paginate(pageFoot);
    } else {
        pages = paginate(pageFoot);
    }

    // Second pass: paint them.
    const int pageCount = int(pages.size());
    const bool numbered = pageFoot < m_area.height();
    for (int p = 0; p < pageCount; ++p) {
        if (p == 0) {
            m_painter.setPen(PickSheetFonts::midGrey());
            printed.draw(m_painter, QPointF(0, printedY));
            const qreal dividerY = printedY + printed.height() + dividerHeight / 2;
            m_painter.setPen(QPen(QColor(189, 189, 189), border));
            m_painter.drawLine(QPointF(0, dividerY), QPointF(m_area.width(), dividerY));
            y = paintTableHeader(firstTop - headerHeight);
        } else {
            startPage();
            y = paintTableHeader(paintContinuation(sheet, 0));
        }
        for (const Piece &piece : pages[p]) {
            m_painter.setPen(QPen(Qt::black, border));
            for (int c = 0; c < 7; ++c) {
                const QRectF cell(columnX(c), y, columnWidth(c), piece.height);
                m_painter.drawRect(cell);
                rows[size_t(piece.row)][size_t(c)]->drawLines(m_painter, cell.topLeft() + QPointF(cellPadding, cellPadding),
                                                             piece.from[size_t(c)], piece.to[size_t(c)]);
            }
            y += piece.height;
        }
        if (p == pageCount - 1) {
            if (notice) {
                m_painter.setPen(Qt::black);
                notice->draw(m_painter, QPointF(0, y + 8));
            }
            m_painter.setPen(Qt::black);
            closing.draw(m_painter, QPointF(m_area.width() - closing.naturalWidth(), pageFoot - closing.height()));
        }
        if (numbered) {
            const WrappedText footer(pageFooter(p + 1, pageCount), PickSheetFonts::font(8), m_area.width(), &m_writer);
            m_painter.setPen(PickSheetFonts::midGrey());
            footer.draw(m_painter, QPointF((m_area.width() - footer.naturalWidth()) / 2, pageFoot + footerGap));
        }
    }
}
