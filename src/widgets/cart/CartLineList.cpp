/*
 * Shows cart lines as painted cards in a list view: the model holds the CartFields, and a delegate
 * paints each row and reports its height. Painting, sizing and press handling all take their
 * rectangles and wrapped texts from cardOf, given the row's rectangle, the line, the CartRules and
 * the view's font, so what is drawn and what is hit agree. A release over a card's minus, plus or
 * trash area emits buttonTapped with the row and the global point. Pictures come from
 * PictureCache, and each arrival repaints the viewport.
 */
#include "CartLineList.h"

#include "AppServices.h"
#include "PictureAddress.h"
#include "PictureCache.h"
#include "Theme.h"
#include "widgets/GlyphIcon.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace {
// The vertical gap between cards and the card's inner padding, in pixels.
constexpr int gapY = 4, pad = 6;
// The card's inside is never lower than this, so short lines keep one look.
constexpr int minInner = 84;
// Line caps for the product name, the price text and the quantity text.
constexpr int productLines = 4, priceLines = 2, quantityLines = 2;
const QColor ground(0xf7, 0xf7, 0xf7);
const QColor ink(0x21, 0x21, 0x21);
const QChar ellipsis(0x2026);

struct Fonts
{
    QFont text, bold, big, sign;
};

// Four fonts from the view's font: 12 px plain and bold, the quantity at the rules' pixel size,
// and 18 px bold for the step-button signs.
Fonts fontsFor(const QFont &base, const CartRules &rules)
{
    Fonts f{base, base, base, base};
    f.text.setPixelSize(12);
    f.bold.setPixelSize(12);
    f.bold.setBold(true);
    f.big = f.bold;
    f.big.setPixelSize(rules.quantityPixelSize);
    f.sign = f.bold;
    f.sign.setPixelSize(18);
    return f;
}

// At most `maxLines` lines of `text` as they fit in `width`, wrapped at
// words (or anywhere in a word too long for a line) and at its line breaks;
// the last line ends with "…" when more was left. The text is first cut to
// what so many lines can show, so a text of millions of characters costs
// what a short one does.
QStringList bounded(const QString &text, const QFont &font, int width, int maxLines)
{
    if (text.isEmpty())
        return {};
    const QFontMetrics fm(font);
    width = qMax(1, width);
    // Characters per line are estimated from a dot's width, plus two, with a width below 1 counted
    // as 1: width 100 with a 4 px dot gives 27, so four lines keep 108 characters.
    const qsizetype perLine = width / qMax(1, fm.horizontalAdvance(QLatin1Char('.'))) + 2;
    const qsizetype cap = perLine * maxLines;
    QString shown = text.left(cap);
    const bool cut = text.size() > cap;
    // Every break becomes a line separator so QTextLayout breaks there within one paragraph. CRLF
    // is replaced first so it yields one break, not two.
    shown.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    for (QChar &c : shown)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');

    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans;
    layout.beginLayout();
    // Layout stops after maxLines lines; the rest of the text is never laid out.
    while (spans.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    if (spans.isEmpty())
        return {};

    // Trailing separators and spaces are removed, so the break or wrap space at a line's end is
    // not drawn.
    auto trimmed = [](QString s) {
        while (!s.isEmpty() && (s.back() == QChar::LineSeparator || s.back().isSpace()))
            s.chop(1);
        return s;
    };
    QStringList lines;
    for (const auto &[start, length] : spans)
        lines.append(trimmed(shown.mid(start, length)));
    const int end = spans.last().first + spans.last().second;
    // Something is left over, either from the cut or past the last laid-out line.
    if (cut || end < shown.size()) {
        // The last line and what follows it up to the next break, elided.
        QString rest = shown.mid(spans.last().first);
        const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
        // When the rest stops at a break, or the layout reached the end of the kept text so only
        // the cut hides more, the "…" is added by hand. Otherwise the rest runs past the line, and
        // elidedText shortens it with its own mark.
        const bool endsHere = lineBreak >= 0 || spans.last().first + rest.size() <= end;
        if (lineBreak >= 0)
            rest.truncate(lineBreak);
        rest = trimmed(rest);
        if (endsHere)
            rest += ellipsis;
        lines.last() = fm.elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

// Where everything of one card goes in the row's rectangle: painting, the
// row's height and the press all take it from here.
struct Card
{
    QRect card, picture, text, minus, quantity, plus, remove;
    QStringList product, price, qty;
    int rowHeight = 0;
};

Card cardOf(const QRect &row, const CartFields &line, const CartRules &rules, const QFont &base)
{
    const Fonts f = fontsFor(base, rules);
    Card c;
    const int innerWidth = row.width() - 2 * pad;
    // The inner width is split into eighths: the picture takes one, the text three, the quantity
    // three from the fourth, and the trash the last. For row width 412: inner 400, unit 50, text
    // 138 wide, and a quantity column 150 wide at 200.
    const int unit = qMax(0, innerWidth / 8);
    const int left = row.left() + pad;
    const int textWidth = 3 * unit - 2 * pad;
    const QRect qtyColumn(left + 4 * unit, 0, 3 * unit, 0);
    // Step buttons are at most 26 px and a quarter of the column, and the quantity gets what lies
    // between them, less 6: a column of 150 gives sides of 26 and a quantity of 92.
    const int side = rules.stepButtons ? qMin(26, qtyColumn.width() / 4) : 0;
    const int quantityWidth = rules.stepButtons ? qtyColumn.width() - 2 * side - 6 : qtyColumn.width();

    c.product = bounded(line.value(QStringLiteral("product")), f.text, textWidth, productLines);
    c.price = bounded(rules.priceLine ? rules.priceLine(line) : QString(), f.bold, textWidth, priceLines);
    c.qty = bounded(rules.quantityText ? rules.quantityText(line) : QString(), f.big, quantityWidth, quantityLines);
    const int textHeight = int(c.product.size()) * QFontMetrics(f.text).lineSpacing()
                           + int(c.price.size()) * QFontMetrics(f.bold).lineSpacing();
    const int qtyHeight = int(c.qty.size()) * QFontMetrics(f.big).lineSpacing();
    // The inside is the largest of 84, the row's height less gaps and padding, and the texts'
    // heights. sizeHint passes height 0, and paint, given that row height back, finds the same
    // inside.
    const int inner = qMax(qMax(minInner, row.height() - 2 * (gapY + pad)), qMax(textHeight, qtyHeight));
    // E.g. an inside of 84 makes a row of 104 px.
    c.rowHeight = inner + 2 * (gapY + pad);

    c.card = QRect(row.left(), row.top() + gapY, row.width(), inner + 2 * pad);
    const QRect in = c.card.adjusted(pad, pad, -pad, -pad);
    // The picture is one unit wide, at most 84 high, and centred vertically.
    const int pictureHeight = qMin(in.height(), minInner);
    c.picture = QRect(in.left(), in.center().y() - pictureHeight / 2, unit, pictureHeight);
    c.text = QRect(in.left() + unit + pad, in.center().y() - textHeight / 2, textWidth, textHeight);
    const QRect qty(qtyColumn.left(), in.top(), qtyColumn.width(), in.height());
    const int midY = qty.center().y() - side / 2;
    if (rules.stepButtons) {
        // Spaced evenly: the buttons at the part's ends, the quantity between.
        c.minus = QRect(qty.left() + 2, midY, side, side);
        c.plus = QRect(qty.right() - 1 - side, midY, side, side);
        // The quantity fills the space between the buttons, with a pixel or two spare on each
        // side.
        c.quantity = QRect(c.minus.right() + 2, qty.top(), c.plus.left() - c.minus.right() - 3, qty.height());
    } else {
        c.quantity = qty;
    }
    const QRect del(in.left() + 7 * unit, in.top(), in.width() - 7 * unit, in.height());
    const int delSide = qMin(28, del.width());
    // The trash square is at most 28 px, centred in the last unit and nudged one pixel right.
    c.remove = QRect(del.center().x() - delSide / 2 + 1, del.center().y() - delSide / 2, delSide, delSide);
    return c;
}

QUrl pictureOf(const CartFields &line)
{
    // Without installed services, no picture address is made.
    if (!AppServices::isInstalled())
        return {};
    return PictureAddress::inFolder(QString(), line.value(QStringLiteral("img")));
}

// Lines drawn one under the other, centred, from the top of `box`.
void drawLines(QPainter *p, const QRect &box, const QStringList &lines, const QFont &font)
{
    p->setFont(font);
    // Each line takes one line-spacing step and is drawn as a single line.
    const int step = QFontMetrics(font).lineSpacing();
    int y = box.top();
    for (const QString &line : lines) {
        p->drawText(QRect(box.left(), y, box.width(), step), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                    line);
        y += step;
    }
}
} // namespace

class CartLineList::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    QList<CartFields> lines;

    void reset(QList<CartFields> newLines)
    {
        beginResetModel();
        lines = std::move(newLines);
        endResetModel();
    }
    // A flat list: only the invalid root has rows.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(lines.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the product text is given, for the display role; the painted card reads the whole
        // line through lineAt.
        if (role == Qt::DisplayRole && index.row() < lines.size())
            return lines[index.row()].value(QStringLiteral("product"));
        return {};
    }
};

class CartLineList::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(CartLineList *view) : QStyledItemDelegate(view), m_view(view) {}

    // As wide as the view, as high as the card's texts ask: a width taken
    // from the option would be the view's size when it was first laid out.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Height 0 leaves cardOf only the minimum and the texts to size the row by.
        const QRect row(0, 0, m_view->viewport()->width(), 0);
        return {0, cardOf(row, m_view->lineAt(index.row()), m_view->m_rules, m_view->font()).rowHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const CartFields line = m_view->lineAt(index.row());
        const CartRules &rules = m_view->m_rules;
        const Card c = cardOf(option.rect, line, rules, m_view->font());
        const Fonts f = fontsFor(m_view->font(), rules);
        p->save();
        // Nothing drawn spills out of the row.
        p->setClipRect(option.rect);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(ground);
        p->drawRoundedRect(c.card, 8, 8);

        QPainterPath rounded;
        rounded.addRoundedRect(c.picture, 12, 12);
        const QPixmap pic = PictureCache::instance().picture(pictureOf(line));
        if (pic.isNull() || c.picture.isEmpty()) {
            p->fillPath(rounded, QColor(0xe0, 0xe0, 0xe0));
        } else {
            // The image is scaled to cover the picture box, and the source rectangle takes its
            // centre, so the overflow is cropped evenly on both sides.
            const QPixmap scaled = pic.scaled(c.picture.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            // Intersecting keeps the row clip while rounding the picture's corners.
            p->setClipPath(rounded, Qt::IntersectClip);
            p->drawPixmap(c.picture, scaled,
                          QRect((scaled.width() - c.picture.width()) / 2, (scaled.height() - c.picture.height()) / 2,
                                c.picture.width(), c.picture.height()));
            // The clip goes back to the row alone for the texts and buttons.
            p->setClipRect(option.rect);
        }

        p->setPen(ink);
        drawLines(p, c.text, c.product, f.text);
        const int productHeight = int(c.product.size()) * QFontMetrics(f.text).lineSpacing();
        // The price lines start right under the product lines.
        drawLines(p, c.text.adjusted(0, productHeight, 0, 0), c.price, f.bold);

        if (rules.stepButtons) {
            auto button = [&](const QRect &r, const QColor &colour, const QString &sign) {
                p->setPen(Qt::NoPen);
                p->setBrush(colour);
                p->drawRoundedRect(r, 6, 6);
                p->setPen(Qt::white);
                p->setFont(f.sign);
                p->drawText(r, Qt::AlignCenter, sign);
            };
            button(c.minus, Theme::danger, QStringLiteral("-"));
            button(c.plus, Theme::success, QStringLiteral("+"));
        }
        p->setPen(ink);
        const int qtyHeight = int(c.qty.size()) * QFontMetrics(f.big).lineSpacing();
        // The quantity block is centred vertically in its area.
        drawLines(p, QRect(c.quantity.left(), c.quantity.center().y() - qtyHeight / 2, c.quantity.width(), qtyHeight),
                  c.qty, f.big);
        GlyphIcon::paint(*p, QRectF(c.remove).adjusted(4, 4, -4, -4), 0xF2ED, Theme::danger); // trash can
        p->restore();
    }

private:
    CartLineList *m_view;
};

CartLineList::CartLineList(const CartRules &rules, QWidget *parent)
    : QListView(parent), m_rules(rules), m_model(new Model(this))
{
    setObjectName(rules.objectName + QStringLiteral("Lines"));
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are laid out again at every width: their height follows their texts' wrapping.
    setResizeMode(QListView::Adjust);
    // Any picture arriving repaints the whole viewport; the connection ends with the viewport.
    connect(&PictureCache::instance(), &PictureCache::arrived, viewport(), [this] { viewport()->update(); });
}

void CartLineList::setLines(QList<CartFields> lines)
{
    // A full reset: rows, heights and painting all come again from the new list.
    m_model->reset(std::move(lines));
}

int CartLineList::count() const
{
    return int(m_model->lines.size());
}

CartFields CartLineList::lineAt(int row) const
{
    // A row out of range gives an empty CartFields.
    return m_model->lines.value(row);
}

void CartLineList::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handling runs first; only left-button releases are checked after it.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    // The hit areas come from the same cardOf call that paint makes for this row.
    const Card c = cardOf(visualRect(index), lineAt(index.row()), m_rules, font());
    const QPoint global = event->globalPosition().toPoint();
    // Minus and plus count only when step buttons are shown. The trash area is tested last, and a
    // release anywhere else emits nothing.
    if (m_rules.stepButtons && c.minus.contains(at))
        emit buttonTapped(index.row(), Button::Minus, global);
    else if (m_rules.stepButtons && c.plus.contains(at))
        emit buttonTapped(index.row(), Button::Plus, global);
    else if (c.remove.contains(at))
        emit buttonTapped(index.row(), Button::Delete, global);
}
