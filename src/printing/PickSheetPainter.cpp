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

qreal PickSheetPainter::paintTableHeader(qreal y)
{
    const QFont font = PickSheetFonts::font(10, true);
    Cells cells;
    qreal height = 0;
    for (int c = 0; c < 7; ++c) {
        cells.push_back(std::make_unique<WrappedText>(headers()[size_t(c)], font, columnWidth(c) - 2 * cellPadding,
                                                      &m_writer));
        height = qMax(height, cells.back()->height());
    }
    height += 2 * cellPadding;
    m_painter.setPen(QPen(Qt::black, border));
    for (int c = 0; c < 7; ++c) {
        const QRectF cell(columnX(c), y, columnWidth(c), height);
        m_painter.fillRect(cell, PickSheetFonts::headerFill());
        m_painter.drawRect(cell);
        cells[size_t(c)]->draw(m_painter, cell.topLeft() + QPointF(cellPadding, cellPadding));
    }
    return y + height;
}

void PickSheetPainter::paintSheet(const InvoiceData &sheet, const QString &footer)
{
    startPage();
    const QFont body = PickSheetFonts::font(10);

    qreal y = paintHeaderRow(sheet, 0);
    y += 8;
    WrappedText printed(QStringLiteral("Printed on: ") + sheet.printTime, PickSheetFonts::font(8), m_area.width(),
                        &m_writer);
    m_painter.setPen(PickSheetFonts::midGrey());
    printed.draw(m_painter, QPointF(0, y));
    y += printed.height();
    m_painter.setPen(QPen(QColor(189, 189, 189), border));
    m_painter.drawLine(QPointF(0, y + dividerHeight / 2), QPointF(m_area.width(), y + dividerHeight / 2));
    y += dividerHeight;

    WrappedText closing(QStringLiteral("Thank you for your business!"), PickSheetFonts::font(9), m_area.width(),
                        &m_writer);
    std::unique_ptr<WrappedText> footerText;
    qreal reserve = closing.height();
    if (!footer.isEmpty()) {
        footerText = std::make_unique<WrappedText>(footer, PickSheetFonts::font(8), m_area.width(), &m_writer);
        reserve += footerGap + footerText->height();
    }
    std::unique_ptr<WrappedText> notice;
    if (!sheet.notice.isEmpty())
        notice = std::make_unique<WrappedText>(sheet.notice, PickSheetFonts::font(10, true), m_area.width(),
                                               &m_writer);

    y = paintTableHeader(y);
    bool rowOnPage = false;
    const int count = int(sheet.lines.size());
    for (int i = 0; i < count; ++i) {
        const InvoiceItem &item = sheet.lines[i];
        const std::array<QString, 7> texts = {QString::number(i + 1), item.location,   item.vintage, item.quantity,
                                              item.barcodes,          item.itemNumber, item.product};
        Cells cells;
        qreal height = 0;
        for (int c = 0; c < 7; ++c) {
            cells.push_back(std::make_unique<WrappedText>(texts[size_t(c)], body, columnWidth(c) - 2 * cellPadding,
                                                          &m_writer));
            height = qMax(height, cells.back()->height());
        }
        height += 2 * cellPadding;
        // The last row must leave room for what closes the sheet, so the
        // closing line never stands alone on a page.
        const bool last = i == count - 1;
        const qreal limit = m_area.height() - (last ? reserve + (notice ? notice->height() + 8 : 0) : 0);
        if (rowOnPage && y + height > limit) {
            startPage();
            y = paintTableHeader(0);
        }
        m_painter.setPen(QPen(Qt::black, border));
        for (int c = 0; c < 7; ++c) {
            const QRectF cell(columnX(c), y, columnWidth(c), height);
            m_painter.drawRect(cell);
            cells[size_t(c)]->draw(m_painter, cell.topLeft() + QPointF(cellPadding, cellPadding));
        }
        y += height;
        rowOnPage = true;
    }

    if (notice) {
        if (y + 8 + notice->height() > m_area.height() - reserve) {
            startPage();
            y = 0;
        }
        m_painter.setPen(Qt::black);
        notice->draw(m_painter, QPointF(0, y + 8));
        y += 8 + notice->height();
    }
    if (y > m_area.height() - reserve) {
        startPage();
        y = 0;
    }

    const qreal closingY = m_area.height() - reserve;
    m_painter.setPen(Qt::black);
    closing.draw(m_painter, QPointF(m_area.width() - closing.naturalWidth(), closingY));
    if (footerText) {
        m_painter.setPen(PickSheetFonts::midGrey());
        footerText->draw(m_painter, QPointF((m_area.width() - footerText->naturalWidth()) / 2,
                                            closingY + closing.height() + footerGap));
    }
}
