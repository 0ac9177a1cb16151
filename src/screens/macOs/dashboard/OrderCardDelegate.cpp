#include "OrderCardDelegate.h"

#include "AppFonts.h"
#include "DashboardLayout.h"
#include "JsonText.h"
#include "RecordText.h"
#include "widgets/GlyphIcon.h"

#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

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

void OrderCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const OrderGridModel *>(index.model());
    if (!model)
        return;
    const Card card = cardFor(model->record(index.row()), model->kind());
    const QRectF box = QRectF(option.rect).adjusted(0.5, 2.5, -DashboardLayout::cellGap - 0.5, -2.5);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(QColor(128, 128, 128, 128), 1));
    p->setBrush(option.state & QStyle::State_MouseOver ? QColor(0xf7, 0xf7, 0xf7) : QColor(Qt::white));
    p->drawRoundedRect(box, 10, 10);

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
    p->drawText(row, Qt::AlignCenter, p->fontMetrics().elidedText(card.heading, Qt::ElideRight, int(row.width())));

    QFont plain = AppFonts::font(AppFonts::Family::Montserrat);
    plain.setPixelSize(qBound(8, int(lineH * 0.7), 14));
    p->setFont(plain);
    p->setPen(Qt::black);
    for (const QString &line : {card.first, card.second}) {
        row.translate(0, lineH);
        p->drawText(row, Qt::AlignVCenter | Qt::AlignLeft,
                    p->fontMetrics().elidedText(line, Qt::ElideRight, int(row.width())));
    }
    row.translate(0, lineH);
    const QString label = QStringLiteral("Est. Amount: ");
    p->drawText(row, Qt::AlignVCenter | Qt::AlignLeft, label);
    QFont bold = plain;
    bold.setBold(true);
    const qreal labelW = p->fontMetrics().horizontalAdvance(label);
    p->setFont(bold);
    p->drawText(row.adjusted(labelW, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, card.amount);
    p->restore();
}
