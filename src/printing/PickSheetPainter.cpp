#include "printing/PickSheetPainter.h"

#include "printing/PickSheetFonts.h"
#include "printing/WrappedText.h"

#include <QCache>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QRawFont>
#include <QSet>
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

// A text laid out once, kept as what painting and page breaks need of it:
// each line's place and glyphs. A batch meets the same texts again and again
// (row numbers, vintages, quantities, locations, products), so they are laid
// out once per document rather than once per cell. Counting pages needs
// only the lines' places, so a text laid out for that keeps no glyphs.
class LaidText
{
public:
    LaidText(const WrappedText &t, bool withGlyphs)
        : m_height(t.height()), m_naturalWidth(t.naturalWidth()), m_withGlyphs(withGlyphs)
    {
        m_lines.reserve(size_t(t.lineCount()));
        for (int i = 0; i < t.lineCount(); ++i)
            m_lines.push_back({t.heightOf(0, i), t.heightOf(i, i + 1),
                               withGlyphs ? t.glyphRuns(i, i + 1) : QList<QGlyphRun>()});
    }

    bool withGlyphs() const { return m_withGlyphs; }
    qreal height() const { return m_height; }
    qreal naturalWidth() const { return m_naturalWidth; }
    int lineCount() const { return int(m_lines.size()); }
    qreal heightOf(int from, int to) const
    {
        if (from >= to)
            return 0;
        const Line &last = m_lines[size_t(to - 1)];
        return last.y + last.height - m_lines[size_t(from)].y;
    }
    int linesFitting(int from, qreal height, bool atLeastOne) const
    {
        int to = from;
        while (to < lineCount() && heightOf(from, to + 1) <= height)
            ++to;
        if (to == from && atLeastOne && from < lineCount())
            ++to;
        return to - from;
    }
    // The glyphs of lines [from, to), placed as laid out from the text's top.
    template<typename Use>
    void forRuns(int from, int to, const Use &use) const
    {
        for (int i = from; i < to; ++i)
            for (const QGlyphRun &run : m_lines[size_t(i)].runs)
                use(run);
    }
    QPointF shiftTo(const QPointF &topLeft, int from) const
    {
        return from < lineCount() ? topLeft - QPointF(0, m_lines[size_t(from)].y) : topLeft;
    }

private:
    struct Line
    {
        qreal y;
        qreal height;
        QList<QGlyphRun> runs;
    };
    qreal m_height;
    qreal m_naturalWidth;
    bool m_withGlyphs;
    std::vector<Line> m_lines;
};
using Text = std::shared_ptr<const LaidText>;
using Cells = std::vector<Text>;

// The faces a sheet is written in.
enum class Face { Body, Bold, Heading, Small, Closing };

QFont fontOf(Face face)
{
    switch (face) {
    case Face::Body:
        return PickSheetFonts::font(10);
    case Face::Bold:
        return PickSheetFonts::font(10, true);
    case Face::Heading:
        return PickSheetFonts::font(12, true);
    case Face::Small:
        return PickSheetFonts::font(8);
    case Face::Closing:
        return PickSheetFonts::font(9);
    }
    return PickSheetFonts::font(10);
}

struct TextKey
{
    QString text;
    Face face;
    qreal width;
    bool operator==(const TextKey &o) const { return face == o.face && width == o.width && text == o.text; }
};

size_t qHash(const TextKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, int(k.face), k.width);
}

// Texts met once, by their keys' hashes: a text is kept only once it comes
// back. Forgotten all at once when full, so it stays small however long the
// batch; a text that repeats is kept again the second time it is met after.
class MetOnce
{
public:
    // Whether the key was met before; remembered from now on if not.
    bool again(size_t hash)
    {
        if (m_hashes.contains(hash))
            return true;
        if (m_hashes.size() >= capacity)
            m_hashes.clear();
        m_hashes.insert(hash);
        return false;
    }

private:
    static constexpr qsizetype capacity = 8192;
    QSet<size_t> m_hashes;
};
} // namespace

// Draws a page as its parts come, each kind gathered into as few calls as
// the PDF takes it in: the borders that follow one another in one colour in
// one call, and the glyphs of the texts that follow one another in one font
// and colour in one run, so a table makes a few text objects per page
// rather than one per cell. Glyphs are placed in the 64ths of a point the
// PDF writer rounds to.
class PickSheetPainter::PagePainter
{
public:
    explicit PagePainter(QPainter &painter) : m_painter(painter) {}
    PagePainter(const PagePainter &) = delete;
    PagePainter &operator=(const PagePainter &) = delete;

    void fill(const QRectF &rect, const QColor &colour)
    {
        flush();
        m_painter.fillRect(rect, colour);
    }
    void outline(const QRectF &rect, const QColor &colour)
    {
        flushGlyphs();
        if (!m_borders.isEmpty() && m_borderColour != colour)
            flushBorders();
        m_borderColour = colour;
        m_borders.append(rect);
    }
    void line(const QPointF &from, const QPointF &to, const QColor &colour)
    {
        flush();
        m_painter.setPen(QPen(colour, border));
        m_painter.drawLine(from, to);
    }
    void text(const LaidText &t, const QPointF &topLeft, const QColor &colour) { text(t, topLeft, 0, t.lineCount(), colour); }
    void text(const LaidText &t, const QPointF &topLeft, int from, int to, const QColor &colour)
    {
        flushBorders();
        const QPointF shift = t.shiftTo(topLeft, from);
        t.forRuns(from, to, [&](const QGlyphRun &run) {
            const QRawFont font = run.rawFont();
            if (!m_open || m_colour != colour || !(m_font == font)) {
                flushGlyphs();
                m_font = font;
                m_colour = colour;
                m_open = true;
            }
            m_indexes.append(run.glyphIndexes());
            for (const QPointF &at : run.positions())
                m_positions.append(QPointF(qRound((at.x() + shift.x()) * 64) / 64.0,
                                           qRound((at.y() + shift.y()) * 64) / 64.0));
        });
    }
    // What is still gathered, drawn: before the page ends.
    void flush()
    {
        flushGlyphs();
        flushBorders();
    }

private:
    void flushGlyphs()
    {
        if (!m_open)
            return;
        QGlyphRun run;
        run.setRawFont(m_font);
        run.setRawData(m_indexes.constData(), m_positions.constData(), int(m_indexes.size()));
        m_painter.setPen(m_colour);
        m_painter.drawGlyphRun(QPointF(0, 0), run);
        m_indexes.clear();
        m_positions.clear();
        m_open = false;
    }
    void flushBorders()
    {
        if (m_borders.isEmpty())
            return;
        m_painter.setPen(QPen(m_borderColour, border));
        m_painter.drawRects(m_borders.constData(), int(m_borders.size()));
        m_borders.clear();
    }

    QPainter &m_painter;
    // The glyph run being gathered, in buffers kept from run to run.
    bool m_open = false;
    QRawFont m_font;
    QColor m_colour;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
    QColor m_borderColour;
    QList<QRectF> m_borders;
};

// Texts every sheet has, laid out once.
struct PickSheetPainter::Fixed
{
    std::array<Text, 7> headers;
    qreal headerHeight = 0;
    Text closing;
    qreal footerHeight = 0;
    qreal continuationLine = 0; // one line of the continuation's bold text

    QPaintDevice *device = nullptr;
    std::array<QFont, 5> fonts;
    // Texts met more than once, the last 512 of them. Every line has
    // barcodes, and every sheet a customer and an invoice number, that a
    // batch meets once: kept as they came, they pushed out the texts that
    // repeat (quantities, locations, products), which were then laid out
    // again and again.
    QCache<TextKey, Text> texts{512};
    // Counting and painting each meet every text of the batch once, so each
    // keeps its own record of what it met.
    std::array<MetOnce, 2> metOnce; // [withGlyphs]

    Text laid(const QString &text, Face face, qreal width, bool withGlyphs = true)
    {
        TextKey key{text, face, width};
        const Text *found = texts.object(key);
        if (found && ((*found)->withGlyphs() || !withGlyphs))
            return *found;
        auto made = std::make_shared<const LaidText>(WrappedText(text, fonts[size_t(face)], width, device), withGlyphs);
        // A text kept from counting gets its glyphs in its place.
        if (found || metOnce[size_t(withGlyphs)].again(qHash(key)))
            texts.insert(std::move(key), new Text(made));
        return made;
    }
};

PickSheetPainter::PickSheetPainter(QPagedPaintDevice &writer, QPainter &painter)
    : m_writer(writer), m_painter(painter), m_fixed(std::make_unique<Fixed>()),
      m_page(std::make_unique<PagePainter>(painter))
{
    const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Point);
    m_area = QRectF(0, 0, paint.width(), paint.height());
    Fixed &fixed = *m_fixed;
    fixed.device = &m_writer;
    // Made for the writer's resolution once: a layout given a font of
    // another resolution copies it and looks its face up afresh each time.
    for (Face face : {Face::Body, Face::Bold, Face::Heading, Face::Small, Face::Closing})
        fixed.fonts[size_t(face)] = QFont(fontOf(face), &m_writer);
    for (int c = 0; c < 7; ++c) {
        fixed.headers[size_t(c)] = fixed.laid(headers()[size_t(c)], Face::Bold, columnWidth(c) - 2 * cellPadding);
        fixed.headerHeight = qMax(fixed.headerHeight, fixed.headers[size_t(c)]->height());
    }
    fixed.headerHeight += 2 * cellPadding;
    fixed.closing = fixed.laid(QStringLiteral("Thank you for your business!"), Face::Closing, m_area.width());
    fixed.footerHeight = fixed.laid(pageFooter(9999, 9999), Face::Small, m_area.width())->height();
    fixed.continuationLine = fixed.laid(QStringLiteral("Route"), Face::Bold, m_area.width())->height();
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

    template<typename Laid>
    HeaderRow(const InvoiceData &sheet, qreal width, const Laid &laidText)
    {
        const std::array<Block, 4> blocks = {
            Block{QStringLiteral("Route"), {sheet.routeName, sheet.routeCity, sheet.routeState}},
            Block{QStringLiteral("Invoice "), {QStringLiteral("#: ") + sheet.invoiceNumber, sheet.orderDate}},
            Block{QStringLiteral("Customer"), {sheet.customerName, sheet.addressLine1, sheet.addressLine2}},
            Block{QStringLiteral("Client"), {sheet.clientName}}};

        // Natural widths first; blocks too wide together share the width
        // equally and wrap, so a long address never runs into the next block.
        qreal total = 0;
        for (size_t b = 0; b < blocks.size(); ++b) {
            widths[b] = laidText(blocks[b].heading, Face::Heading, width)->naturalWidth();
            for (const QString &line : blocks[b].lines)
                widths[b] = qMax(widths[b], laidText(line, Face::Body, width)->naturalWidth());
            widths[b] = std::ceil(widths[b]) + 1;
            total += widths[b];
        }
        gap = (width - total) / 3;
        if (gap < minBlockGap) {
            gap = minBlockGap;
            widths.fill((width - 3 * gap) / 4);
        }
        for (size_t b = 0; b < blocks.size(); ++b) {
            laid[b].push_back(laidText(blocks[b].heading, Face::Heading, widths[b]));
            for (const QString &line : blocks[b].lines)
                laid[b].push_back(laidText(line, Face::Body, widths[b]));
            for (const auto &t : laid[b])
                heights[b] += t->height();
            height = qMax(height, heights[b]);
        }
    }

    template<typename AddText>
    void draw(qreal y, const AddText &addText) const
    {
        qreal x = 0;
        for (size_t b = 0; b < laid.size(); ++b) {
            qreal ty = y + (height - heights[b]) / 2;
            for (const auto &t : laid[b]) {
                addText(*t, QPointF(x, ty), QColor(Qt::black));
                ty += t->height();
            }
            x += widths[b] + gap;
        }
    }
};
} // namespace

qreal PickSheetPainter::tableHeaderHeight() const
{
    return m_fixed->headerHeight;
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
    Text printed;
    Text notice;
    qreal printedY = 0;
    qreal firstTop = 0;  // where the first page's rows begin
    qreal pageFoot = 0;  // the foot of every page's content, above the page number if any
    bool numbered = false;
    QList<QList<Piece>> pages;
};

PickSheetPainter::~PickSheetPainter() = default;

std::unique_ptr<PickSheetPainter::Layout> PickSheetPainter::layOut(const InvoiceData &sheet, Footer footer,
                                                                   Use use) const
{
    auto layout = std::make_unique<Layout>();
    Layout &l = *layout;
    Fixed &fixed = *m_fixed;
    const auto laid = [&fixed, use](const QString &text, Face face, qreal width) {
        return fixed.laid(text, face, width, use == Use::ToPaint);
    };
    const int count = int(sheet.lines.size());
    l.rows.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const InvoiceItem &item = sheet.lines[i];
        const std::array<QString, 7> texts = {QString::number(i + 1), item.location,   item.vintage, item.quantity,
                                              item.barcodes,          item.itemNumber, item.product};
        l.rows[size_t(i)].reserve(7);
        for (int c = 0; c < 7; ++c)
            l.rows[size_t(i)].push_back(laid(texts[size_t(c)], Face::Body, columnWidth(c) - 2 * cellPadding));
    }

    if (!sheet.notice.isEmpty())
        l.notice = laid(sheet.notice, Face::Bold, m_area.width());
    const qreal closingReserve = fixed.closing->height() + (l.notice ? l.notice->height() + 8 : 0);
    const qreal headerHeight = tableHeaderHeight();
    const qreal continuationTop = fixed.continuationLine + 8 + headerHeight;

    l.header = std::make_unique<HeaderRow>(sheet, m_area.width(), laid);
    l.printedY = l.header->height + 8;
    l.printed = laid(QStringLiteral("Printed on: ") + sheet.printTime, Face::Small, m_area.width());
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
                    const LaidText &t = *cells[size_t(c)];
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
    l.pageFoot = m_area.height() - footerGap - fixed.footerHeight;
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

void PickSheetPainter::paint(const Layout &l, const InvoiceData &sheet, DocumentPages numbers)
{
    PagePainter &page = *m_page;
    const int pageCount = int(l.pages.size());
    for (int p = 0; p < pageCount; ++p) {
        startPage();
        const auto text = [&page](const LaidText &t, const QPointF &at, const QColor &colour) {
            page.text(t, at, colour);
        };
        qreal y = 0;
        if (p == 0) {
            l.header->draw(0, text);
            page.text(*l.printed, QPointF(0, l.printedY), PickSheetFonts::midGrey());
            const qreal dividerY = l.printedY + l.printed->height() + dividerHeight / 2;
            page.line(QPointF(0, dividerY), QPointF(m_area.width(), dividerY), QColor(189, 189, 189));
            y = l.firstTop - tableHeaderHeight();
        } else {
            // Whoever holds a loose page still knows whose order it is.
            const Text line = m_fixed->laid(QStringLiteral("Route: ") + sheet.routeName + QStringLiteral("    Invoice #: ")
                                                + sheet.invoiceNumber + QStringLiteral("    Customer: ")
                                                + sheet.customerName + QStringLiteral("    (continued)"),
                                            Face::Bold, m_area.width());
            page.text(*line, QPointF(0, 0), Qt::black);
            y = line->height() + 8;
        }
        // The table's header row.
        for (int c = 0; c < 7; ++c) {
            const QRectF cell(columnX(c), y, columnWidth(c), tableHeaderHeight());
            page.fill(cell, PickSheetFonts::headerFill());
            page.outline(cell, Qt::black);
            page.text(*m_fixed->headers[size_t(c)], cell.topLeft() + QPointF(cellPadding, cellPadding), Qt::black);
        }
        y += tableHeaderHeight();
        // The rows' borders, then their texts: nothing of one covers the other.
        qreal rowY = y;
        for (const Piece &piece : l.pages[p]) {
            for (int c = 0; c < 7; ++c)
                page.outline(QRectF(columnX(c), rowY, columnWidth(c), piece.height), Qt::black);
            rowY += piece.height;
        }
        for (const Piece &piece : l.pages[p]) {
            for (int c = 0; c < 7; ++c)
                page.text(*l.rows[size_t(piece.row)][size_t(c)], QPointF(columnX(c) + cellPadding, y + cellPadding),
                          piece.from[size_t(c)], piece.to[size_t(c)], Qt::black);
            y += piece.height;
        }
        if (p == pageCount - 1) {
            if (l.notice)
                page.text(*l.notice, QPointF(0, y + 8), Qt::black);
            const LaidText &closing = *m_fixed->closing;
            page.text(closing, QPointF(m_area.width() - closing.naturalWidth(), l.pageFoot - closing.height()), Qt::black);
        }
        page.flush();
        if (l.numbered) {
            const WrappedText footer(pageFooter(numbers.first + p, numbers.total),
                                     m_fixed->fonts[size_t(Face::Small)], m_area.width(), &m_writer);
            m_painter.setPen(PickSheetFonts::midGrey());
            footer.draw(m_painter, QPointF((m_area.width() - footer.naturalWidth()) / 2, l.pageFoot + footerGap));
        }
    }
}

void PickSheetPainter::paintSheet(const InvoiceData &sheet)
{
    const auto layout = layOut(sheet, Footer::WhenSeveral, Use::ToPaint);
    paint(*layout, sheet, DocumentPages{1, int(layout->pages.size())});
}

int PickSheetPainter::pagesInDocument(const InvoiceData &sheet) const
{
    return int(layOut(sheet, Footer::OnEveryPage, Use::ToCount)->pages.size());
}

void PickSheetPainter::paintInDocument(const InvoiceData &sheet, DocumentPages pages)
{
    const auto layout = layOut(sheet, Footer::OnEveryPage, Use::ToPaint);
    paint(*layout, sheet, pages);
}
