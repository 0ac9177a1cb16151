#include "PurchaseItemsInAddListView.h"
#include "PictureAddress.h"

#include "AppServices.h"
#include "Decimal.h"
#include "widgets/GlyphIcon.h"
#include "PictureCache.h"
#include "functions/QtyConversionError.h"
#include "functions/ConversionFunctions.h"
#include "Theme.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {
constexpr int cardHeight = 104;
constexpr int gapY = 4, pad = 6;
const QColor ground(0xf7, 0xf7, 0xf7);
const QColor ink(0x21, 0x21, 0x21);

struct Parts
{
    QRect card, picture, text, minus, quantity, plus, remove;
};

// The four parts of one card, 1 : 3 : 3 : 1, in the row's visual rectangle:
// painting and the press both place the buttons with it.
Parts partsOf(const QRect &row)
{
    Parts p;
    p.card = row.adjusted(0, gapY, 0, -gapY);
    const QRect in = p.card.adjusted(pad, pad, -pad, -pad);
    const int unit = in.width() / 8;
    p.picture = QRect(in.left(), in.top(), unit, in.height());
    p.text = QRect(p.picture.right() + 1, in.top(), 3 * unit, in.height()).adjusted(pad, 0, -pad, 0);
    const QRect qty(in.left() + 4 * unit, in.top(), 3 * unit, in.height());
    const int side = qMin(26, qty.width() / 4);
    const int midY = qty.center().y() - side / 2;
    // Spaced evenly: the buttons at the part's ends, the quantity between.
    p.minus = QRect(qty.left() + 2, midY, side, side);
    p.plus = QRect(qty.right() - 1 - side, midY, side, side);
    p.quantity = QRect(p.minus.right() + 1, qty.top(), p.plus.left() - p.minus.right() - 1, qty.height());
    const QRect del(in.left() + 7 * unit, in.top(), in.width() - 7 * unit, in.height());
    const int delSide = qMin(28, del.width());
    p.remove = QRect(del.center().x() - delSide / 2 + 1, del.center().y() - delSide / 2, delSide, delSide);
    return p;
}

QUrl pictureOf(const PurchaseCartLine &line)
{
    if (!AppServices::isInstalled())
        return {};
    return PictureAddress::inFolder(QString(), line.value(QStringLiteral("img")));
}
} // namespace

QString PurchaseItemsInAddListView::priceLine(const PurchaseCartLine &line)
{
    const QString storedPrice = line.value(QStringLiteral("price"));
    const QString qty = line.value(QStringLiteral("qty"));
    const auto price = Decimal::parse(storedPrice);
    const auto bottles = Decimal::parse(qty);
    const QString priceText = price ? price->text() : storedPrice;
    const QString total = price && bottles ? (bottles->rounded(0) * *price).money() : QStringLiteral("?");
    return priceText + QStringLiteral(" X ") + qty + QStringLiteral(" = ") + total;
}

QString PurchaseItemsInAddListView::quantityText(const PurchaseCartLine &line)
{
    const QString qty = line.value(QStringLiteral("qty"));
    const auto bottles = Decimal::parse(qty);
    bool ok = false;
    const qint64 perCase = line.value(QStringLiteral("caseqty")).toLongLong(&ok);
    if (!bottles || !ok || perCase <= 0)
        return qty;
    try {
        return ConversionFunctions::QtyViewFromBottles(bottles->rounded(0).text(), line.value(QStringLiteral("caseqty")));
    } catch (const QtyConversionError &) {
        return qty; // beyond any whole number of bottles
    }
}

class PurchaseItemsInAddListView::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    QList<PurchaseCartLine> lines;

    void reset(QList<PurchaseCartLine> newLines)
    {
        beginResetModel();
        lines = std::move(newLines);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(lines.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.row() < lines.size())
            return lines[index.row()].value(QStringLiteral("product"));
        return {};
    }
};

class PurchaseItemsInAddListView::Delegate : public QStyledItemDelegate
{
public:
    Delegate(PurchaseItemsInAddListView *view) : QStyledItemDelegate(view), m_view(view) {}

    // No width of its own: a row is as wide as the view. A width taken from
    // the option would be the view's size when it was first laid out, and
    // the view would keep it for every row and place presses by it.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {0, cardHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const PurchaseCartLine line = m_view->lineAt(index.row());
        const Parts parts = partsOf(option.rect);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(ground);
        p->drawRoundedRect(parts.card, 8, 8);

        QPainterPath rounded;
        rounded.addRoundedRect(parts.picture, 12, 12);
        const QPixmap pic = PictureCache::instance().picture(pictureOf(line));
        if (pic.isNull()) {
            p->fillPath(rounded, QColor(0xe0, 0xe0, 0xe0));
        } else {
            const QPixmap scaled = pic.scaled(parts.picture.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p->setClipPath(rounded);
            p->drawPixmap(parts.picture, scaled,
                          QRect((scaled.width() - parts.picture.width()) / 2,
                                (scaled.height() - parts.picture.height()) / 2, parts.picture.width(),
                                parts.picture.height()));
            p->setClipping(false);
        }

        QFont text = option.font;
        text.setPixelSize(12);
        const QFontMetrics fm(text);
        QFont bold = text;
        bold.setBold(true);
        const int priceHeight = QFontMetrics(bold).height() * 2;
        const QRect product = parts.text.adjusted(0, 0, 0, -priceHeight);
        p->setPen(ink);
        p->setFont(text);
        // At most four lines of the product, centred.
        const int maxHeight = qMin(product.height(), fm.lineSpacing() * 4);
        const QRect productBox(product.left(), product.bottom() - maxHeight + 1, product.width(), maxHeight);
        p->drawText(productBox, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                    line.value(QStringLiteral("product")));
        p->setFont(bold);
        p->drawText(QRect(parts.text.left(), product.bottom() + 1, parts.text.width(), priceHeight),
                    Qt::AlignCenter | Qt::TextWordWrap, priceLine(line));

        auto button = [&](const QRect &r, const QColor &colour, const QString &sign) {
            p->setPen(Qt::NoPen);
            p->setBrush(colour);
            p->drawRoundedRect(r, 6, 6);
            p->setPen(Qt::white);
            QFont f = bold;
            f.setPixelSize(18);
            p->setFont(f);
            p->drawText(r, Qt::AlignCenter, sign);
        };
        button(parts.minus, Theme::danger, QStringLiteral("-"));
        button(parts.plus, Theme::success, QStringLiteral("+"));
        QFont big = bold;
        big.setPixelSize(16);
        p->setFont(big);
        p->setPen(ink);
        p->drawText(parts.quantity, Qt::AlignCenter,
                    QFontMetrics(big).elidedText(quantityText(line), Qt::ElideRight, parts.quantity.width()));
        GlyphIcon::paint(*p, QRectF(parts.remove).adjusted(4, 4, -4, -4), 0xF2ED, Theme::danger); // trash can
        p->restore();
    }

private:
    PurchaseItemsInAddListView *m_view;
};

PurchaseItemsInAddListView::PurchaseItemsInAddListView(QWidget *parent) : QListView(parent), m_model(new Model(this))
{
    setObjectName(QStringLiteral("purchaseCartLines"));
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    connect(&PictureCache::instance(), &PictureCache::arrived, viewport(), [this] { viewport()->update(); });
}

void PurchaseItemsInAddListView::setLines(QList<PurchaseCartLine> lines)
{
    m_model->reset(std::move(lines));
}

int PurchaseItemsInAddListView::count() const
{
    return int(m_model->lines.size());
}

PurchaseCartLine PurchaseItemsInAddListView::lineAt(int row) const
{
    return m_model->lines.value(row);
}

QRect PurchaseItemsInAddListView::cardRect(int row) const
{
    return partsOf(visualRect(m_model->index(row))).card;
}

QRect PurchaseItemsInAddListView::buttonRect(int row, Button button) const
{
    const Parts parts = partsOf(visualRect(m_model->index(row)));
    switch (button) {
    case Button::Minus: return parts.minus;
    case Button::Plus: return parts.plus;
    case Button::Delete: return parts.remove;
    }
    return {};
}

void PurchaseItemsInAddListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    for (Button b : {Button::Minus, Button::Plus, Button::Delete})
        if (buttonRect(index.row(), b).contains(at)) {
            emit buttonTapped(index.row(), b);
            return;
        }
}
