/*
 * Paints dashboard order cards. cardFor turns a JSON record and the model's kind into a glyph, a
 * colour and four text lines. paint copies a cached rounded frame, then draws an icon row and four
 * text rows whose height comes from lineHeightFor. It uses fonts from fontsFor at that same
 * height. frame keeps one pixmap per hover state and rebuilds it only when the cell size or device
 * pixel ratio changes. prepareGlyphs draws the same fonts' characters ahead of time on timers.
 */
#include "OrderCardDelegate.h"
#include "LongText.h"

#include "AppFonts.h"
#include "DashboardLayout.h"
#include "JsonText.h"
#include "RecordText.h"
#include "widgets/GlyphIcon.h"

#include <QJsonObject>
#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

// Purchase records always get the same glyph in red. Invoice records choose their glyph and colour
// by the numeric status code.
OrderCardDelegate::Card OrderCardDelegate::cardFor(const QJsonObject &r, OrderGridModel::Kind kind)
{
    auto t = [&r](const char *key) { return JsonText::of(r, QLatin1String(key)); };
    if (kind == OrderGridModel::Kind::Purchase)
        return {0xF494, Qt::red, QStringLiteral("Po #") + t("poNum"), QStringLiteral("producer : ") + t("producer"),
                QStringLiteral("Sales Rep : ") + t("porep"), t("totalBal")};
    char32_t glyph = GlyphIcon::regular(0xF07C);
    QColor colour = QColor(0x2e, 0x7d, 0x32);
    // A missing or unparsable status becomes -1 and keeps the default glyph and green colour, as
    // any code other than 2, 6, 8 and 9 does.
    switch (RecordText::statusCode(t("invSystemStatus")).value_or(-1)) {
    case 2:
        glyph = GlyphIcon::regular(0xE185);
        colour = Qt::gray;
        break;
    case 6:
        glyph = 0xF494;
        colour = Qt::black;
        break;
    case 8:
        glyph = 0xF63C;
        colour = Qt::blue;
        break;
    case 9:
        glyph = 0xF53D;
        colour = Qt::red;
        break;
    default:
        break;
    }
    return {glyph, colour, QStringLiteral("Inv #") + t("invoiceNum"), QStringLiteral("Customer : ") + t("custname"),
            QStringLiteral("Sales Rep : ") + t("salerep"), t("totalBal")};
}

QSize OrderCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every item has the same size, the cell that the view last passed in through setCellSize.
    return m_cell;
}

namespace {
// One line of text, placed as drawText(rect, flags) places a single line,
// without laying it out as a paragraph: cards are painted by the screenful.
void drawLine(QPainter *p, const QRectF &row, Qt::Alignment horizontal, const QString &text)
{
    // Metrics are taken for the painter's device, so widths match what will actually be drawn
    // there.
    const QFontMetricsF metrics(p->font(), p->device());
    const qreal width = metrics.horizontalAdvance(text);
    // Text wider or taller than its row falls back to the rectangle overload, which clips it to
    // the row.
    if (width > row.width() || metrics.height() > row.height()) {
        p->drawText(row, Qt::AlignVCenter | horizontal, text); // clipped to its row, as ever
        return;
    }
    // Centering example: a row 100 wide starting at 10 with text 60 wide gives x = 10 + 20 = 30.
    // Left alignment uses the row's left edge.
    const qreal x = horizontal & Qt::AlignHCenter ? row.left() + (row.width() - width) / 2 : row.left();
    // The baseline sits one ascent below the top of the vertically centred font box.
    const qreal y = row.top() + (row.height() - metrics.height()) / 2 + metrics.ascent();
    p->drawText(QPointF(x, y), text);
}
} // namespace

OrderCardDelegate::Fonts OrderCardDelegate::fontsFor(qreal lineHeight)
{
    Fonts f{AppFonts::font(AppFonts::Family::Montserrat), AppFonts::font(AppFonts::Family::Montserrat), {}};
    // The heading is 0.8 of the line height, clamped to 9 to 16 px. A line height of about 14.3
    // gives 11 px, and the plain font gets 10 px.
    f.heading.setPixelSize(qBound(9, int(lineHeight * 0.8), 16));
    f.heading.setBold(true);
    f.plain.setPixelSize(qBound(8, int(lineHeight * 0.7), 14));
    f.bold = f.plain;
    f.bold.setBold(true);
    return f;
}

qreal OrderCardDelegate::lineHeightFor(QSize cell)
{
    // A 98-high cell gives (98 - 5) / 6.5 ≈ 14.3. paint uses 5.5 of these heights: 1.5 for the
    // icon row and one for each of four text rows.
    return (cell.height() - 5) / 6.5; // the frame's height, as paint() takes it
}

void OrderCardDelegate::prepareGlyphs(QSize cell, QObject *context)
{
    // A glyph is rasterised the first time it is drawn at each quarter-pixel
    // offset; the first screenful of cards would do that for every letter of
    // three fonts in one paint. Drawn beforehand into an image of the
    // window's format, one font at one offset per idle turn, they fill the
    // caches the window's painter reads.
    const Fonts fonts = fontsFor(lineHeightFor(cell));
    QString any;
    // Printable ASCII, 0x20 to 0x7e, for the plain font, which shows names and other free text.
    for (char16_t c = 0x20; c < 0x7f; ++c)
        any.append(QChar(c));
    const QString digits = QStringLiteral("0123456789.,-");
    // The heading is a number after "Inv #" or "Po #", the amount a number.
    const QList<QPair<QFont, QString>> sets = {
        {fonts.heading, QStringLiteral("Inv #Po ") + digits}, {fonts.plain, any}, {fonts.bold, digits}};
    const QPointer<QObject> guard(context);
    // Three fonts at four quarter offsets make 12 timers. They fire at 0 to 11 ms, one per turn of
    // the event loop.
    int turn = 0;
    for (const auto &set : sets)
        for (int quarter = 0; quarter < 4; ++quarter)
            QTimer::singleShot(turn++, context, [font = set.first, letters = set.second, quarter, guard] {
                // If the context is gone, the drawing is skipped.
                if (!guard)
                    return;
                // Only the side effect on the glyph caches matters; the tiny image and its pixels
                // are thrown away.
                QImage image(QSize(8, 8), QImage::Format_RGB32);
                QPainter p(&image);
                p.setFont(font);
                // quarter / 4.0 places the text at 0, 0.25, 0.5 and 0.75 px, one offset per timer.
                p.drawText(QPointF(quarter / 4.0, 4), letters);
            });
}

QPixmap OrderCardDelegate::frame(QSize cell, bool hovered, qreal ratio) const
{
    // Every card has the same frame: antialiased once, then copied.
    Frame &f = m_frames[hovered ? 1 : 0];
    // The cached pixmap is reused only while both the cell size and the device pixel ratio match.
    if (f.cell == cell && f.ratio == ratio && !f.pixmap.isNull())
        return f.pixmap;
    // The pixmap is sized in device pixels; a 140 by 98 cell at ratio 2 gives 280 by 196.
    QPixmap pixmap(cell * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter fp(&pixmap);
    fp.setRenderHint(QPainter::Antialiasing);
    fp.setPen(QPen(QColor(128, 128, 128, 128), 1));
    fp.setBrush(hovered ? QColor(0xf7, 0xf7, 0xf7) : QColor(Qt::white));
    // The half-pixel insets keep the 1 px pen on pixel centres. The right side also leaves cellGap
    // free, which is the gap to the next card. paint's box uses the same insets.
    fp.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(cell)).adjusted(0.5, 2.5, -DashboardLayout::cellGap - 0.5, -2.5), 10, 10);
    fp.end();
    f = {cell, ratio, pixmap};
    return pixmap;
}

void OrderCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only an OrderGridModel supplies records; items from any other model are left unpainted.
    const auto *model = qobject_cast<const OrderGridModel *>(index.model());
    if (!model)
        return;
    const Card card = cardFor(model->record(index.row()), model->kind());
    // These must stay equal to the insets in frame, or the text would not sit inside the drawn
    // outline.
    const QRectF box = QRectF(option.rect).adjusted(0.5, 2.5, -DashboardLayout::cellGap - 0.5, -2.5);
    p->save();
    p->drawPixmap(option.rect.topLeft(),
                  frame(option.rect.size(), option.state & QStyle::State_MouseOver, p->device()->devicePixelRatioF()));
    p->setRenderHint(QPainter::Antialiasing);

    const qreal lineH = lineHeightFor(option.rect.size());
    // The icon row is 1.5 lines tall, inset 6 px at the sides and 4 px from the top of the frame.
    QRectF row(box.left() + 6, box.top() + 4, box.width() - 12, lineH * 1.5);
    GlyphIcon::paint(*p, row, card.glyph, card.colour);
    row.translate(0, row.height());
    row.setHeight(lineH);

    const Fonts fonts = fontsFor(lineH);
    p->setFont(fonts.heading);
    p->setPen(card.colour);
    // Text is elided to the row width first, so drawLine normally takes the exact-placement path.
    drawLine(p, row, Qt::AlignHCenter, LongText::elided(p->fontMetrics(), card.heading, int(row.width())));

    p->setFont(fonts.plain);
    p->setPen(Qt::black);
    for (const QString &line : {card.first, card.second}) {
        row.translate(0, lineH);
        drawLine(p, row, Qt::AlignLeft, LongText::elided(p->fontMetrics(), line, int(row.width())));
    }
    row.translate(0, lineH);
    const QString label = QStringLiteral("Est. Amount: ");
    drawLine(p, row, Qt::AlignLeft, label);
    // The label is measured in the plain font before switching to bold, so the amount starts right
    // after it.
    const qreal labelW = p->fontMetrics().horizontalAdvance(label);
    p->setFont(fonts.bold);
    drawLine(p, row.adjusted(labelW, 0, 0, 0), Qt::AlignLeft, card.amount);
    p->restore();
}
