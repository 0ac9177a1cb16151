/*
 * Draws record cards in a list view from a model that holds only a row count and a function that
 * builds the card for a row, so a card exists only while it is measured, painted or hit tested.
 * The layout helpers in the anonymous namespace work everything out from a card and its row
 * rectangle: heights, line tops, button, mark and dot positions. The delegate's painting and the
 * list's press, cursor and tooltip handling call the same helpers, so a press is tested against
 * the rectangles the buttons were drawn in. The delegate paints each card once into an image held
 * by CardPixmaps, keyed by everything the card shows, and later repaints copy that image.
 * setSource swaps the whole model in one reset and picks the layout mode first.
 */
#include "CardList.h"
#include "LongText.h"

#include "CardPixmaps.h"
#include "GlyphIcon.h"
#include "PictureCache.h"
#include "Theme.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <cmath>
#include <QHelpEvent>

namespace {
constexpr int outerX = 10, outerY = 5; // gap around a card
// Padding inside a card's edge, also the gap between the avatar, the text columns, the aside, the
// mark and the dot.
constexpr int pad = 10;
// Diameter of the round avatar, and the least height of a card's content.
constexpr int avatar = 56;
constexpr int titleHeight = 22, lineHeight = 20;
// Every button is this tall; a button with no label is this wide too.
constexpr int buttonSide = 32, buttonGap = 6;
constexpr int markMinWidth = 110;
const QColor cardGround(0xf7, 0xf7, 0xf7);
const QColor ink(0x21, 0x21, 0x21);

// A line with a heading in either column gains headingHeight; a card with a divider gains
// dividerHeight under its title.
constexpr int headingHeight = 16, dividerHeight = 9;

// Buttons sit on a line only when buttonsLine names an existing line and there are buttons; for
// example, buttonsLine 3 on a card of two lines centres the buttons on the card instead.
bool buttonsOnLine(const Card &c)
{
    return c.buttonsLine >= 0 && c.buttonsLine < c.lines.size() && !c.buttons.isEmpty();
}

bool hasHeading(const CardLine &l)
{
    return !l.heading.isEmpty() || !l.rightHeading.isEmpty();
}

// What a line's text and headings need, before a row of buttons widens it.
int contentHeightOf(const CardLine &l)
{
    return lineHeight + (hasHeading(l) ? headingHeight : 0);
}

// On the buttons' line the height is raised to fit a button: a plain line goes from 20 to 32,
// while a line with a heading stays at 36.
int lineHeightOf(const Card &c, qsizetype i)
{
    const int h = contentHeightOf(c.lines[i]);
    return buttonsOnLine(c) && i == c.buttonsLine ? qMax(h, buttonSide) : h;
}

// Height of the text block: title, optional divider and every line; for example 22 + 9 + 20 + 20 =
// 71 for a divider and two plain lines.
int textHeightOf(const Card &c)
{
    int h = titleHeight + (c.divider ? dividerHeight : 0);
    for (qsizetype i = 0; i < c.lines.size(); ++i)
        h += lineHeightOf(c, i);
    return h;
}

// The text block or the avatar, whichever is taller, plus padding and gap; 71 gives 10 + 20 + 71 =
// 101, and a card with no lines gives 10 + 20 + 56 = 86.
int heightOf(const Card &c)
{
    return 2 * outerY + 2 * pad + qMax(avatar, textHeightOf(c));
}

QRect inner(const QRect &row)
{
    return row.adjusted(outerX, outerY, -outerX, -outerY);
}

int textTopOf(const Card &c, const QRect &box)
{
    // The text block is centred vertically in the card box; an odd leftover height loses its half
    // pixel to integer division.
    return box.center().y() - textHeightOf(c) / 2;
}

// Top of each line, in the same coordinates as the row: painting and the
// buttons' hit testing both read it.
QList<int> lineTopsOf(const Card &c, const QRect &row)
{
    QList<int> tops;
    // The first line starts under the title and, when there is one, the divider.
    int y = textTopOf(c, inner(row)) + titleHeight + (c.divider ? dividerHeight : 0);
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        tops << y;
        y += lineHeightOf(c, i);
    }
    return tops;
}

int buttonWidth(const CardButton &b, const QFontMetrics &fm)
{
    // A label adds its advance and 8 pixels to the 32-pixel icon square.
    return b.text.isEmpty() ? buttonSide : buttonSide + fm.horizontalAdvance(b.text) + 8;
}

// The status dot at the card's right edge; a tap on it does nothing.
QRect dotRectOf(const QRect &row)
{
    const QRect box = inner(row);
    // A 14-pixel square whose right edge is at box.right() - pad, centred on the whole card even
    // when the buttons sit on a line.
    return QRect(box.right() - pad - 13, box.center().y() - 7, 14, 14);
}

QFont boldOf(QFont f, qreal pixel)
{
    // The font is taken by value, so the caller's font is left as it was; the pixel size is
    // truncated to an int.
    f.setBold(true);
    f.setPixelSize(int(pixel));
    return f;
}

// Text widths are fractional; an int that rounds down elides a text that fits.
// A long text is measured as far as half a card can show of it.
int widthOf(const QString &text, const QFont &font)
{
    // Rounding up gives one pixel to spare rather than one too few.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(LongText::firstLine(text, 300))));
}

QFont markFontOf(const QFont &font)
{
    return boldOf(font, 12);
}

bool hasMark(const Card &c)
{
    return c.markGlyph || !c.markText.isEmpty();
}

// At least the usual width, wider when its text needs it ("Payment Pending").
int markWidthOf(const Card &c, const QFont &font)
{
    // For example a text 150 pixels wide gives 154, while an empty text gives 4 and so the minimum
    // of 110.
    return qMax(markMinWidth, widthOf(c.markText, markFontOf(font)) + 4);
}

// Buttons from the right edge leftwards, after the dot and the mark.
QList<QRect> buttonRects(const Card &c, const QRect &row, const QFont &font)
{
    const QFontMetrics fm(font);
    const QRect box = inner(row);
    // Space is taken from the right in the order the painter draws: dot first, then mark, then the
    // buttons.
    int right = box.right() - pad;
    if (c.dot)
        right -= 14 + pad;
    if (hasMark(c))
        right -= markWidthOf(c, font) + pad;
    int middle = box.center().y();
    // Buttons on a line are centred on that line's height; otherwise on the card.
    if (buttonsOnLine(c))
        middle = lineTopsOf(c, row)[c.buttonsLine] + lineHeightOf(c, c.buttonsLine) / 2;
    QList<QRect> rects;
    // Walks the buttons from last to first and prepends each rectangle, so rects[i] belongs to
    // buttons[i]. With right at 500 and two icon buttons, the last spans 469 to 500 and the first
    // 431 to 462.
    for (qsizetype i = c.buttons.size() - 1; i >= 0; --i) {
        const int w = buttonWidth(c.buttons[i], fm);
        rects.prepend(QRect(right - w + 1, middle - buttonSide / 2, w, buttonSide));
        right -= w + buttonGap;
    }
    return rects;
}
} // namespace

// A flat model with no stored cards: count rows and a function that builds a card for a row when
// asked.
class CardList::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    int count = 0;
    Source cardAt;

    // A valid parent means a child row, and the list has none.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : count; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && cardAt && index.row() < count)
            return cardAt(index.row()).title; // for accessibility and keyboard search
        return {};
    }
    void reset(int n, Source source)
    {
        // The reset makes the view drop every index and size it had, as the source can change
        // every card at once.
        beginResetModel();
        count = n;
        cardAt = std::move(source);
        endResetModel();
    }
};

class CardList::Delegate : public QStyledItemDelegate
{
public:
    // Parented to the list, which also owns it as an item delegate.
    Delegate(CardList *list) : QStyledItemDelegate(list), m_list(list) {}

    // No width of its own: a card is as wide as the list. A width taken from
    // the option is the list's size when it was first laid out; a list of
    // uniform cards keeps it and would place presses by it, not where the
    // buttons are drawn.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return QSize(0, heightOf(m_list->card(index.row())));
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The card is built anew each time it is painted; a picture is looked up only when the
        // card leads with one.
        const Card c = m_list->card(index.row());
        const bool hover = option.state & QStyle::State_MouseOver;
        const QPixmap pic = c.lead == Card::Lead::Picture ? PictureCache::instance().picture(c.picture) : QPixmap();
        // The key holds the hover state and the picture's cache key, so a hovered card or one
        // whose picture has just arrived gets a new image instead of an old one. The row given to
        // the painting callback starts at the origin, which the layout helpers accept, as they
        // work relative to any row.
        m_cards.paint(*p, option.rect, keyOf(c, hover, pic, option.font), [&](QPainter &painter, const QRect &row) {
            QStyleOptionViewItem at(option);
            at.rect = row;
            paintCard(&painter, at, c, pic);
        });
    }

private:
    // Everything a card shows, so equal keys paint equal cards.
    static QString keyOf(const Card &c, bool hover, const QPixmap &pic, const QFont &font)
    {
        // Each field is followed by a unit separator, so "ab" then "c" gives a different key from
        // "a" then "bc".
        QString k;
        // A line shows no more of a text than its first line's head (see
        // LongText::elided), so that is all a key needs of it.
        const auto add = [&k](const QString &t) {
            k += LongText::firstLine(t, 4000);
            k += u'\x1f';
        };
        const auto number = [&add](qint64 n) { add(QString::number(n)); };
        number(int(c.lead));
        add(c.letter);
        number(c.leadColour.rgba());
        number(pic.cacheKey());
        add(c.title);
        for (const CardLine &l : c.lines) {
            number(l.glyph);
            add(l.text);
            number(l.italic);
            number(l.colour.rgba());
            add(l.heading);
            add(l.rightHeading);
            number(l.rightGlyph);
            add(l.rightText);
        }
        add(c.titleRight);
        number(c.divider);
        number(c.buttonsLine);
        number(c.markGlyph);
        add(c.markText);
        number(c.markColour.rgba());
        number(c.dot ? qint64(c.dot->rgba()) : -1);
        add(c.aside);
        for (const CardButton &b : c.buttons) {
            number(b.glyph);
            add(b.text);
            number(b.colour.rgba());
            number(b.enabled);
        }
        number(hover);
        // The font is part of the key because every size and width is measured with it.
        add(font.key());
        return k;
    }

    void paintCard(QPainter *p, const QStyleOptionViewItem &option, const Card &c, const QPixmap &pic) const
    {
        // Every state change below is undone by the matching restore at the end, so the view's
        // painter gets its state back.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect box = inner(option.rect);
        const bool hover = option.state & QStyle::State_MouseOver;
        p->setPen(Qt::NoPen);
        // A hovered card's ground is about four per cent darker.
        p->setBrush(hover ? cardGround.darker(104) : cardGround);
        p->drawRoundedRect(box, 8, 8);

        int left = box.left() + pad;
        if (c.lead != Card::Lead::None) {
            const QRect a(left, box.center().y() - avatar / 2, avatar, avatar);
            QPainterPath circle;
            circle.addEllipse(a);
            p->save();
            // The avatar is clipped to a circle; the save and restore around it drop the clip
            // before the text is drawn.
            p->setClipPath(circle);
            if (!pic.isNull()) {
                // Scaled to cover the circle, then its centre is copied: a 112 by 80 picture
                // becomes about 78 by 56, and the source rectangle starts 11 pixels in.
                const QPixmap scaled = pic.scaled(a.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                p->drawPixmap(a, scaled, QRect((scaled.width() - a.width()) / 2, (scaled.height() - a.height()) / 2,
                                              a.width(), a.height()));
            } else {
                p->fillRect(a, c.leadColour);
                p->setPen(Qt::white);
                p->setFont(boldOf(option.font, 22));
                // Only the first character of the letter is drawn.
                p->drawText(a, Qt::AlignCenter, c.letter.left(1));
            }
            p->restore();
            left += avatar + pad;
        }

        const QList<QRect> buttons = buttonRects(c, option.rect, option.font);
        const int markWidth = markWidthOf(c, option.font);
        // With centred buttons the text stops before the leftmost button, which already sits left
        // of the mark and the dot; with buttons on a line, the other lines stop before the mark or
        // the dot.
        int textRight = box.right() - pad;
        if (!buttons.isEmpty() && !buttonsOnLine(c))
            textRight = buttons.first().left() - pad;
        else if (hasMark(c))
            textRight -= markWidth + pad;
        else if (c.dot)
            textRight -= 14 + pad;
        if (!c.aside.isEmpty()) {
            QFont f = option.font;
            f.setPixelSize(11);
            const QFontMetrics small(f);
            // The aside takes at most half the space left for text, and is right aligned and
            // centred on the whole card's height.
            const int w = qMin(widthOf(c.aside, f), (textRight - left) / 2);
            p->setFont(f);
            p->setPen(QColor(0x61, 0x61, 0x61));
            p->drawText(QRect(textRight - w, box.top(), w, box.height()), Qt::AlignVCenter | Qt::AlignRight,
                        LongText::elided(small, c.aside, w));
            textRight -= w + pad;
        }

        int y = textTopOf(c, box);
        int titleRight = textRight;
        if (!c.titleRight.isEmpty()) {
            QFont f = option.font;
            f.setPixelSize(13);
            // A text beside the title gets at most half the width, and the title is elided into
            // what remains.
            const int w = qMin(widthOf(c.titleRight, f), (textRight - left) / 2);
            p->setFont(f);
            p->setPen(ink);
            p->drawText(QRect(textRight - w + 1, y, w, titleHeight), Qt::AlignVCenter | Qt::AlignRight,
                        LongText::elided(QFontMetrics(f), c.titleRight, w));
            titleRight -= w + pad;
        }
        p->setPen(ink);
        p->setFont(boldOf(option.font, 15));
        // qMax keeps the width from going negative when the right-hand texts leave no room.
        const QRect titleRect(left, y, qMax(0, titleRight - left), titleHeight);
        p->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                    LongText::elided(QFontMetrics(p->font()), c.title, titleRect.width()));
        y += titleHeight;
        if (c.divider) {
            p->setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
            // The half pixel puts the one-pixel line on a pixel row, so antialiasing does not blur
            // it over two.
            p->drawLine(QPointF(left, y + dividerHeight / 2 + 0.5), QPointF(textRight, y + dividerHeight / 2 + 0.5));
        }
        // The same tops as the hit testing uses, taken from the row rather than the box.
        const QList<int> tops = lineTopsOf(c, option.rect);
        QFont lineFont = option.font;
        lineFont.setPixelSize(13);
        QFont headingFont = option.font;
        headingFont.setPixelSize(12);
        // A heading over an icon and a text, the block's width the wider of the two.
        const auto column = [&](int x, int top, int width, const QString &heading, char32_t glyph, const QString &text,
                                const CardLine &line) {
            int rowTop = top;
            // hasHeading checks both headings, so when only one column has a heading, both
            // columns' texts move down and stay level.
            if (hasHeading(line)) {
                p->setFont(headingFont);
                p->setPen(QColor(0x61, 0x61, 0x61));
                p->drawText(QRect(x, top, qMax(0, width), headingHeight), Qt::AlignVCenter | Qt::AlignLeft,
                            LongText::elided(QFontMetrics(headingFont), heading, qMax(0, width)));
                rowTop += headingHeight;
            }
            int tx = x;
            if (glyph) {
                GlyphIcon::paint(*p, QRectF(tx, rowTop + 3, 14, 14), glyph, line.colour);
                tx += 20;
            }
            QFont f = lineFont;
            f.setItalic(line.italic);
            p->setFont(f);
            p->setPen(line.colour);
            const QRect r(tx, rowTop, qMax(0, x + width - tx), lineHeight);
            p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, LongText::elided(QFontMetrics(f), text, r.width()));
        };
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            const CardLine &line = c.lines[i];
            int right = textRight;
            if (buttonsOnLine(c) && i == c.buttonsLine)
                right = buttons.first().left() - pad;
            // Content is centred in a line made taller for buttons: a plain line on a 32-pixel
            // buttons' line starts (32 - 20) / 2 = 6 pixels down.
            const int top = tops[i] + (lineHeightOf(c, i) - contentHeightOf(line)) / 2;
            if (!line.rightText.isEmpty() || !line.rightHeading.isEmpty()) {
                QFont f = lineFont;
                f.setItalic(line.italic);
                // The right column is as wide as the wider of its heading and its icon plus text,
                // capped at half the line, and it ends at the line's right; the main column takes
                // what is left.
                const int want = qMax(widthOf(line.rightHeading, headingFont),
                                      (line.rightGlyph ? 20 : 0) + widthOf(line.rightText, f));
                const int w = qMin(want, (right - left) / 2);
                column(right - w + 1, top, w, line.rightHeading, line.rightGlyph, line.rightText, line);
                right -= w + pad;
            }
            column(left, top, right - left, line.heading, line.glyph, line.text, line);
        }

        for (qsizetype i = 0; i < c.buttons.size(); ++i) {
            const CardButton &b = c.buttons[i];
            const QRect r = buttons[i];
            // A disabled button keeps its place and shape but takes the theme's disabled icon
            // colour.
            const QColor colour = b.enabled ? b.colour : Theme::iconDisabled;
            if (b.text.isEmpty()) {
                // An 18-pixel icon with 7 pixels on each side fills the 32-pixel square.
                GlyphIcon::paint(*p, QRectF(r.left() + 7, r.top() + 7, 18, 18), b.glyph, colour);
                continue;
            }
            // A button with a label is a chip: white on a ground of its colour.
            p->setPen(Qt::NoPen);
            p->setBrush(colour);
            // Shrunk by one pixel so the antialiased edge stays inside the button's rectangle.
            p->drawRoundedRect(r.adjusted(0, 0, -1, -1), 6, 6);
            if (b.glyph)
                GlyphIcon::paint(*p, QRectF(r.left() + 7, r.top() + 7, 18, 18), b.glyph, Qt::white);
            p->setPen(Qt::white);
            p->setFont(option.font);
            // After an icon the label starts near the icon's square; without one it is centred in
            // the chip.
            const QRect label = b.glyph ? r.adjusted(buttonSide - 2, 0, 0, 0) : r;
            p->drawText(label, Qt::AlignVCenter | (b.glyph ? Qt::AlignLeft : Qt::AlignHCenter), b.text);
        }

        // The dot and mark take their places from the right edge in the same order buttonRects
        // used, so the buttons sit just left of them.
        int right = box.right() - pad;
        if (c.dot) {
            p->setPen(Qt::NoPen);
            p->setBrush(*c.dot);
            p->drawEllipse(dotRectOf(option.rect));
            right -= 14 + pad;
        }
        if (hasMark(c)) {
            const QRect m(right - markWidth + 1, box.top() + pad, markWidth, box.height() - 2 * pad);
            // With no text the icon is centred; with text the 22-pixel icon, a 2-pixel gap and the
            // 18-pixel text make a 42-pixel block from 20 above the centre to 22 below it.
            const int iconTop = m.center().y() - (c.markText.isEmpty() ? 11 : 20);
            if (c.markGlyph)
                GlyphIcon::paint(*p, QRectF(m.center().x() - 11, iconTop, 22, 22), c.markGlyph, c.markColour);
            p->setPen(c.markColour);
            p->setFont(markFontOf(option.font));
            p->drawText(QRect(m.left(), iconTop + 24, m.width(), 18), Qt::AlignCenter,
                        LongText::elided(QFontMetrics(p->font()), c.markText, m.width()));
        }
        p->restore();
    }

    // The list that owns this delegate; every card is fetched through it by row.
    CardList *m_list;
    // Whole cards, so a repaint of the list blits them.
    mutable CardPixmaps m_cards{8 * 1024};
};

CardList::CardList(QWidget *parent) : QListView(parent), m_model(new Model(this)), m_delegate(new Delegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    // No selection: taps are turned into signals in mouseReleaseEvent.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Cards differ in height, so scrolling goes by pixel rather than by row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    // Mouse tracking and hover make the view set State_MouseOver on the card under the pointer,
    // which the key and the ground colour use, and let mouseMoveEvent update the cursor.
    viewport()->setAttribute(Qt::WA_Hover);
    // Pictures of painted rows arrive later; the visible ones repaint then.
    connect(&PictureCache::instance(), &PictureCache::arrived, viewport(), [this] { viewport()->update(); });
}

void CardList::setCards(QList<Card> cards)
{
    const int n = int(cards.size());
    // The list is moved into a shared pointer, so every copy of the source function shares one
    // list; each call returns a copy of a card.
    auto shared = std::make_shared<QList<Card>>(std::move(cards));
    setSource(n, [shared](int row) { return shared->at(row); });
}

void CardList::setSource(int count, Source cardAt, bool alike)
{
    // Uniform sizes make the view measure the first card and use its height for every row.
    setUniformItemSizes(alike);
    // Laid out a batch at a time, between turns of the window's loop.
    setLayoutMode(alike ? QListView::Batched : QListView::SinglePass);
    setBatchSize(alike ? 20000 : 100);
    // The model is reset after the layout settings are chosen, so the new rows are laid out with
    // them.
    m_model->reset(count, std::move(cardAt));
}

int CardList::count() const
{
    return m_model->count;
}

Card CardList::card(int row) const
{
    // A row out of range, or no source yet, gives a default card: no lines, buttons, mark or dot.
    if (row < 0 || row >= m_model->count || !m_model->cardAt)
        return {};
    return m_model->cardAt(row);
}

QRect CardList::cardRect(int row) const
{
    // The card without its outer gap, so a press in the gap between cards is not a tap on either.
    return inner(visualRect(m_model->index(row)));
}

QRect CardList::dotRect(int row) const
{
    // Empty when the card has no dot, so nothing can be found inside it.
    return card(row).dot ? dotRectOf(visualRect(m_model->index(row))) : QRect();
}

QRect CardList::buttonRect(int row, const QString &id) const
{
    const Card c = card(row);
    // Rectangles are laid out with the list's own font, and the first button whose id matches
    // wins; no match gives an empty rectangle.
    const QList<QRect> rects = buttonRects(c, visualRect(m_model->index(row)), font());
    for (qsizetype i = 0; i < c.buttons.size(); ++i)
        if (c.buttons[i].id == id)
            return rects[i];
    return {};
}

void CardList::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class handles the release first.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const int row = index.row();
    const QPoint at = event->position().toPoint();
    // Checks run in order: outside the card nothing is sent, then the dot, then each button, and
    // only then the card itself.
    if (!cardRect(row).contains(at))
        return;
    const Card c = card(row);
    // A little slack round the dot: a tap that just misses it is still not a card tap.
    if (c.dot && dotRectOf(visualRect(index)).adjusted(-4, -4, 4, 4).contains(at))
        return;
    // Same layout as painting, for the same card, so rects[i] is where buttons[i] is drawn.
    const QList<QRect> rects = buttonRects(c, visualRect(index), font());
    for (qsizetype i = 0; i < c.buttons.size(); ++i) {
        if (rects[i].contains(at)) {
            if (c.buttons[i].enabled)
                emit buttonTapped(row, c.buttons[i].id);
            return; // a disabled button swallows the tap too
        }
    }
    emit cardTapped(row);
}

void CardList::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool onCard = index.isValid() && cardRect(index.row()).contains(event->position().toPoint());
    // The pointer becomes a hand anywhere on a card, buttons and dot included, and an arrow in the
    // gaps.
    viewport()->setCursor(onCard ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool CardList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const Card c = card(index.row());
            const QList<QRect> rects = buttonRects(c, visualRect(index), font());
            for (qsizetype i = 0; i < c.buttons.size(); ++i)
                if (rects[i].contains(help->pos()) && !c.buttons[i].tooltip.isEmpty()) {
                    // Passing the button's rectangle makes the tooltip close once the pointer
                    // leaves that button.
                    QToolTip::showText(help->globalPos(), c.buttons[i].tooltip, viewport(), rects[i]);
                    return true;
                }
        }
        // Anywhere but on a button with a tooltip, any open tooltip is hidden; the event is
        // handled either way and never reaches the base view.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QListView::viewportEvent(event);
}
