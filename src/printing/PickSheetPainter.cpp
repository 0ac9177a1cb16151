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

namespace {
// The four header blocks laid out side by side; painted on the first page.
struct HeaderRow
{
    std::array<Cells, 4> laid;
    std::array<qreal, 4> widths{};
    std::array<qreal, 4> heights{};
    qreal gap = 0;
    qreal height = 0;

    HeaderRow(const InvoiceData &sheet, qreal width, QPaintDevice *device)
    {
        const std::array<Block, 4> blocks = {
            Block{QStringLiteral("Route"), {sheet.routeName, sheet.routeCity, sheet.routeState}},
            Block{QStringLiteral("Invoice "), {QStringLiteral("#: ") + sheet.invoiceNumber, sheet.orderDate}},
            Block{QStringLiteral("Customer"), {sheet.customerName, sheet.addressLine1, sheet.addressLine2}},
            Block{QStringLiteral("Client"), {sheet.clientName}}};
        const QFont heading = PickSheetFonts::font(12, true);
        const QFont body = PickSheetFonts::font(10);

        // Natural widths first; blocks too wide together share the width
        // equally and wrap, so a long address never runs into the next block.
        qreal total = 0;
        for (size_t b = 0; b < blocks.size(); ++b) {
            widths[b] = WrappedText(blocks[b].heading, heading, width, device).naturalWidth();
            for (const QString &line : blocks[b].lines)
                widths[b] = qMax(widths[b], WrappedText(line, body, width, device).naturalWidth());
            widths[b] = std::ceil(widths[b]) + 1;
            total += widths[b];
        }
        gap = (width - total) / 3;
        if (gap < minBlockGap) {
            gap = minBlockGap;
            widths.fill((width - 3 * gap) / 4);
        }
        for (size_t b = 0; b < blocks.size(); ++b) {
            laid[b].push_back(std::make_unique<WrappedText>(blocks[b].heading, heading, widths[b], device));
            for (const QString &line : blocks[b].lines)
                laid[b].push_back(std::make_unique<WrappedText>(line, body, widths[b], device));
            for (const auto &t : laid[b])
                heights[b] += t->height();
            height = qMax(height, heights[b]);
        }
    }

    void paint(QPainter &painter, qreal y) const
    {
        painter.setPen(Qt::black);
        qreal x = 0;
        for (size_t b = 0; b < laid.size(); ++b) {
            qreal ty = y + (height - heights[b]) / 2;
            for (const auto &t : laid[b]) {
                t->draw(painter, QPointF(x, ty));
                ty += t->height();
            }
            x += widths[b] + gap;
        }
    }
};
} // namespace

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

struct PickSheetPainter::Layout
{
    std::vector<Cells> rows;
    std::unique_ptr<HeaderRow> header;
    std::unique_ptr<WrappedText> printed;
    std::unique_ptr<WrappedText> closing;
    std::unique_ptr<WrappedText> notice;
    qreal printedY = 0;
    qreal firstTop = 0;  // where the first page's rows begin
    qreal pageFoot = 0;  // the foot of every page's content, above the page number if any
    bool numbered = false;
    QList<QList<Piece>> pages;
};

PickSheetPainter::~PickSheetPainter() = default;

std::unique_ptr<PickSheetPainter::Layout> PickSheetPainter::layOut(const InvoiceData &sheet, Footer footer) const
{
    auto layout = std::make_unique<Layout>();
    Layout &l = *layout;
    const QFont body = PickSheetFonts::font(10);
    const int count = int(sheet.lines.size());
    l.rows.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const InvoiceItem &item = sheet.lines[i];
        const std::array<QString, 7> texts = {QString::number(i + 1), item.location,   item.vintage, item.quantity,
                                              item.barcodes,          item.itemNumber, item.product};
        for (int c = 0; c < 7; ++c)
            l.rows[size_t(i)].push_back(std::make_unique<WrappedText>(texts[size_t(c)], body,
                                                                      columnWidth(c) - 2 * cellPadding, &m_writer));
    }

    l.closing = std::make_unique<WrappedText>(QStringLiteral("Thank you for your business!"), PickSheetFonts::font(9),
                                              m_area.width(), &m_writer);
    if (!sheet.notice.isEmpty())
        l.notice = std::make_unique<WrappedText>(sheet.notice, PickSheetFonts::font(10, true), m_area.width(), &m_writer);
    const qreal closingReserve = l.closing->height() + (l.notice ? l.notice->height() + 8 : 0);
    const WrappedText footerSample(pageFooter(9999, 9999), PickSheetFonts::font(8), m_area.width(), &m_writer);
    const qreal headerHeight = tableHeaderHeight();
    const qreal continuationTop =
        WrappedText(QStringLiteral("Route"), PickSheetFonts::font(10, true), m_area.width(), &m_writer).height() + 8
        + headerHeight;

    l.header = std::make_unique<HeaderRow>(sheet, m_area.width(), &m_writer);
    l.printedY = l.header->height + 8;
    l.printed = std::make_unique<WrappedText>(QStringLiteral("Printed on: ") + sheet.printTime, PickSheetFonts::font(8),
                                              m_area.width(), &m_writer);
    l.firstTop = l.printedY + l.printed->height() + dividerHeight + headerHeight;

    // The pieces of every page, above a foot at pageFoot.
    auto paginate = [&](qreal pageFoot) {
        QList<QList<Piece>> pages{{}};
        qreal at = l.firstTop;
        for (int i = 0; i < count; ++i) {
            const Cells &cells = l.rows[size_t(i)];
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
    l.pageFoot = m_area.height() - footerGap - footerSample.height();
    if (footer == Footer::WhenSeveral) {
        l.pages = paginate(m_area.height());
        if (l.pages.size() == 1)
            l.pageFoot = m_area.height();
        else
            l.pages = paginate(l.pageFoot);
    } else {
        l.pages = paginate(l.pageFoot);
    }
    l.numbered = l.pageFoot < m_area.height();
    return layout;
}

void PickSheetPainter::paintSheet(const InvoiceData &sheet)
{
    const auto layout = layOut(sheet, Footer::WhenSeveral);
    paint(*layout, sheet, DocumentPages{1, int(layout->pages.size())});
}

void PickSheetPainter::paintSheet(const InvoiceData &sheet, DocumentPages pages)
{
    paint(*layOut(sheet, Footer::OnEveryPage), sheet, pages);
}

int PickSheetPainter::pagesOf(const InvoiceData &sheet) const
{
    return int(layOut(sheet, Footer::OnEveryPage)->pages.size());
}

void PickSheetPainter::paint(const Layout &l, const InvoiceData &sheet, DocumentPages numbers)
{
    const int pageCount = int(l.pages.size());
    qreal y = 0;
    for (int p = 0; p < pageCount; ++p) {
        startPage();
        if (p == 0) {
            l.header->paint(m_painter, 0);
            m_painter.setPen(PickSheetFonts::midGrey());
            l.printed->draw(m_painter, QPointF(0, l.printedY));
            const qreal dividerY = l.printedY + l.printed->height() + dividerHeight / 2;
            m_painter.setPen(QPen(QColor(189, 189, 189), border));
            m_painter.drawLine(QPointF(0, dividerY), QPointF(m_area.width(), dividerY));
            y = paintTableHeader(l.firstTop - tableHeaderHeight());
        } else {
            y = paintTableHeader(paintContinuation(sheet, 0));
        }
        for (const Piece &piece : l.pages[p]) {
            m_painter.setPen(QPen(Qt::black, border));
            for (int c = 0; c < 7; ++c) {
                const QRectF cell(columnX(c), y, columnWidth(c), piece.height);
                m_painter.drawRect(cell);
                l.rows[size_t(piece.row)][size_t(c)]->drawLines(m_painter,
                                                                cell.topLeft() + QPointF(cellPadding, cellPadding),
                                                                piece.from[size_t(c)], piece.to[size_t(c)]);
            }
            y += piece.height;
        }
        if (p == pageCount - 1) {
            if (l.notice) {
                m_painter.setPen(Qt::black);
                l.notice->draw(m_painter, QPointF(0, y + 8));
            }
            m_painter.setPen(Qt::black);
            l.closing->draw(m_painter,
                            QPointF(m_area.width() - l.closing->naturalWidth(), l.pageFoot - l.closing->height()));
        }
        if (l.numbered) {
            const WrappedText footer(pageFooter(numbers.first + p, numbers.total), PickSheetFonts::font(8),
                                     m_area.width(), &m_writer);
            m_painter.setPen(PickSheetFonts::midGrey());
            footer.draw(m_painter, QPointF((m_area.width() - footer.naturalWidth()) / 2, l.pageFoot + footerGap));
        }
    }
}
