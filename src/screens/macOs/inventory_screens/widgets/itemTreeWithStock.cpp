#include "itemTreeWithStock.h"

#include "JsonText.h"
#include "NumberText.h"
#include "widgets/CellGridView.h"
#include "widgets/CoverPicture.h"
#include "Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

itemsTreeWithStock::Stock itemsTreeWithStock::stockState(const QJsonObject &product)
{
    if (JsonText::of(product, QStringLiteral("manageStock")) == QLatin1String("0"))
        return Stock::NotCounted;
    const auto stock = NumberText::parseFinite(JsonText::of(product, QStringLiteral("actualStock")));
    return stock && *stock >= 1 ? Stock::InStock : Stock::OutOfStock;
}

QString itemsTreeWithStock::stockText(const QJsonObject &product)
{
    switch (stockState(product)) {
    case Stock::NotCounted: return QStringLiteral("Stock : \u221E ");
    case Stock::OutOfStock: return QStringLiteral("Stock : 0");
    case Stock::InStock: break;
    }
    const double stock = *NumberText::parseFinite(JsonText::of(product, QStringLiteral("actualStock")));
    const double rounded = std::floor(stock + 0.5); // halves upward
    if (rounded > 9e15)
        return QStringLiteral("Stock : ") + NumberText::shortest(rounded);
    const qint64 bottles = qint64(rounded);
    bool ok = false;
    const int perCase = JsonText::of(product, QStringLiteral("caseqty")).toInt(&ok);
    // Without a usable case size the bottles alone are shown.
    if (!ok || perCase <= 0)
        return QStringLiteral("Stock : ") + QString::number(bottles);
    return QStringLiteral("Stock : ") + QString::number(bottles / perCase) + QLatin1Char('/')
        + QString::number(bottles % perCase);
}

itemsTreeWithStock::itemsTreeWithStock(QObject *parent) : QStyledItemDelegate(parent) {}

QSize itemsTreeWithStock::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return CellGridView::cellSize(option.widget);
}

QRect itemsTreeWithStock::addButtonRect(const QRect &cell)
{
    const int textTop = cell.top() + cell.height() * 3 / 5;
    const int barTop = textTop + (cell.bottom() - textTop) * 3 / 5;
    return QRect(cell.center().x() - 18, barTop, 36, cell.bottom() - barTop - 4);
}

namespace {
void badge(QPainter *p, const QPoint &at, bool right, const QString &text, const QColor &bg, bool bold)
{
    QFont f = p->font();
    f.setPixelSize(14);
    f.setBold(bold);
    p->setFont(f);
    const QSize s = QFontMetrics(f).size(0, text) + QSize(16, 8);
    QRect r(right ? at - QPoint(s.width(), 0) : at, s);
    p->setPen(Qt::NoPen);
    p->setBrush(bg);
    p->drawRoundedRect(r, 6, 6);
    p->setPen(Qt::white);
    p->drawText(r, Qt::AlignCenter, text);
}
} // namespace

void itemsTreeWithStock::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QJsonObject product = index.data(ProductRole).toJsonObject();
    const QRect cell = CellGridView::cardIn(option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QColor(0xdd, 0xdd, 0xdd));
    p->setBrush(Qt::white);
    p->drawRoundedRect(cell.adjusted(0, 0, -1, -1), 12, 12);

    const QRect picture(cell.left() + 12, cell.top() + 12, cell.width() - 24, cell.height() * 3 / 5 - 12);
    CoverPicture::paint(*p, picture, 10, index.data(PictureRole).value<QPixmap>());
    const Stock state = stockState(product);
    const QColor stockBg = state == Stock::NotCounted ? QColor(0, 0, 0, 128)
        : state == Stock::InStock                     ? QColor(0, 128, 0, 128)
                                                      : QColor(200, 0, 0, 128);
    badge(p, QPoint(cell.left() + 6 + 12, picture.top() + 10), false, stockText(product), stockBg, true);
    badge(p, QPoint(cell.right() - 6 - 12, picture.top() + 10), true,
          QStringLiteral("Vin : ") + JsonText::of(product, QStringLiteral("vintage")), QColor(0, 0, 0, 128), false);

    const int textTop = cell.top() + cell.height() * 3 / 5;
    const QRect title(cell.left() + 12, textTop + 4, cell.width() - 24, (cell.bottom() - textTop) * 3 / 5 - 4);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(255, 255, 255, 200));
    p->drawRoundedRect(title, 6, 6);
    QFont f = option.font;
    f.setBold(true);
    f.setPointSizeF(std::max(8.0, 0.0065 * m_windowWidth));
    p->setFont(f);
    p->setPen(QColor(0x44, 0x44, 0x44));
    p->drawText(title, Qt::AlignCenter | Qt::TextWordWrap,
                JsonText::of(product, QStringLiteral("name")) + QLatin1Char(' ')
                    + JsonText::of(product, QStringLiteral("variety")));

    const QRect add = addButtonRect(cell);
    if (state == Stock::OutOfStock) {
        QFont o = option.font;
        o.setBold(true);
        o.setPixelSize(20);
        p->setFont(o);
        p->setPen(QColor(0x8b, 0, 0));
        p->drawText(QRect(cell.left(), add.top(), cell.width(), add.height()), Qt::AlignCenter,
                    QStringLiteral("Out Of Stock!"));
    } else {
        p->setPen(QPen(Theme::alert, 3));
        const QPoint c = add.center();
        const int r = std::min(add.width(), add.height()) / 2 - 2;
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(c, r, r);
        p->drawLine(c - QPoint(r / 2, 0), c + QPoint(r / 2, 0));
        p->drawLine(c - QPoint(0, r / 2), c + QPoint(0, r / 2));
    }
    p->restore();
}

bool itemsTreeWithStock::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QRect card = CellGridView::cardIn(option.rect);
        if (me->button() == Qt::LeftButton && addButtonRect(card).contains(me->position().toPoint())
            && stockState(index.data(ProductRole).toJsonObject()) != Stock::OutOfStock) {
            emit addClicked(index, card);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
