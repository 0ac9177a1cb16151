#include "OrderCardDelegate.h"

#include "AppFonts.h"
#include "DashboardLayout.h"
#include "JsonText.h"
#include "RecordText.h"
#include "widgets/GlyphIcon.h"

#include <QJsonObject>
#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPixmap>

OrderCardDelegate::Card OrderCardDelegate::cardFor(const QJsonObject &r, OrderGridModel::Kind kind)
{
    auto t = [&r](const char *key) { return JsonText::of(r, QLatin1String(key)); };
    if (kind == OrderGridModel::Kind::Purchase)
        return {0xF494, Qt::red, QStringLiteral("Po #") + t("poNum"), QStringLiteral("producer : ") + t("producer"),
                QStringLiteral("Sales Rep : ") + t("porep"), t("totalBal")};
    char32_t glyph = GlyphIcon::regular(0xF07C);
    QColor colour = QColor(0x2e, 0x7d, 0x32);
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
    return m_cell;
}

namespace {
// One line of text, placed as drawText(rect, flags) places a single line,
// without laying it out as a paragraph: cards are painted by the screenful.
void drawLine(QPainter *p, const QRectF &row, Qt::Alignment horizontal, const QString &text)
{
    const QFontMetricsF metrics(p->font(), p->device());
    const qreal width = metrics.horizontalAdvance(text);
    if (width > row.width() || metrics.height() > row.height()) {
        p->drawText(row, Qt::AlignVCenter | horizontal, text); // clipped to its row, as ever
        return;
    }
    const qreal x = horizontal & Qt::AlignHCenter ? row.left() + (row.width() - width) / 2 : row.left();
    const qreal y = row.top() + (row.height() - metrics.height()) / 2 + metrics.ascent();
    p->drawText(QPointF(x, y), text);
}
} // namespace

QPixmap OrderCardDelegate::frame(QSize cell, bool hovered, qreal ratio) const
{
    // Every card has the same frame: antialiased once, then copied.
    Frame &f = m_frames[hovered ? 1 : 0];
    if (f.cell == cell && f.ratio == ratio && !f.pixmap.isNull())
        return f.pixmap;
    QPixmap pixmap(cell * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter fp(&pixmap);
    fp.setRenderHint(QPainter::Antialiasing);
    fp.setPen(QPen(QColor(128, 128, 128, 128), 1));
    fp.setBrush(hovered ? QColor(0xf7, 0xf7, 0xf7) : QColor(Qt::white));
    fp.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(cell)).adjusted(0.5, 2.5, -DashboardLayout::cellGap - 0.5, -2.5), 10, 10);
    fp.end();
    f = {cell, ratio, pixmap};
    return pixmap;
}

void OrderCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const OrderGridModel *>(index.model());
    if (!model)
        return;
    const Card card = cardFor(model->record(index.row()), model->kind());
    const QRectF box = QRectF(option.rect).adjusted(0.5, 2.5, -DashboardLayout::cellGap - 0.5, -2.5);
    p->save();
    p->drawPixmap(option.rect.topLeft(),
                  frame(option.rect.size(), option.state & QStyle::State_MouseOver, p->device()->devicePixelRatioF()));
    p->setRenderHint(QPainter::Antialiasing);

    const qreal h = box.height();
    const qreal lineH = h / 6.5;
    QRectF row(box.left() + 6, box.top() + 4, box.width() - 12, lineH * 1.5);
    GlyphIcon::paint(*p, row, card.glyph, card.colour);
    row.translate(0, row.height());
    row.setHeight(lineH);

    QFont heading = AppFonts::font(AppFonts::Family::Montserrat);
    heading.setPixelSize(qBound(9, int(lineH * 0.8), 16));
    heading.setBold(true);
    p->setFont(heading);
    p->setPen(card.colour);
    drawLine(p, row, Qt::AlignHCenter, p->fontMetrics().elidedText(card.heading, Qt::ElideRight, int(row.width())));

    QFont plain = AppFonts::font(AppFonts::Family::Montserrat);
    plain.setPixelSize(qBound(8, int(lineH * 0.7), 14));
    p->setFont(plain);
    p->setPen(Qt::black);
    for (const QString &line : {card.first, card.second}) {
        row.translate(0, lineH);
        drawLine(p, row, Qt::AlignLeft, p->fontMetrics().elidedText(line, Qt::ElideRight, int(row.width())));
    }
    row.translate(0, lineH);
    const QString label = QStringLiteral("Est. Amount: ");
    drawLine(p, row, Qt::AlignLeft, label);
    QFont bold = plain;
    bold.setBold(true);
    const qreal labelW = p->fontMetrics().horizontalAdvance(label);
    p->setFont(bold);
    drawLine(p, row.adjusted(labelW, 0, 0, 0), Qt::AlignLeft, card.amount);
    p->restore();
}
