#include "itemTreeWithStock.h"

#include "JsonText.h"
#include "LongText.h"
#include "NumberText.h"
#include "widgets/CellGridView.h"
#include "widgets/CoverPicture.h"
#include "Theme.h"

#include <QAbstractItemView>
#include <QCache>
#include <QHash>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QtMath>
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

itemsTreeWithStock::BadgePlaces itemsTreeWithStock::badgePlaces(const QRect &area, const QSize &stock,
                                                                 const QSize &vintage)
{
    const QRect cell = CellGridView::cardIn(area);
    const int top = cell.top() + 12 + 10;
    const QRect left(QPoint(cell.left() + 18, top), stock);
    QRect right(QPoint(cell.right() - 18 - vintage.width(), top), vintage);
    // Too narrow a card for both in one row: the vintage goes under the stock.
    if (right.left() < left.right() + 6)
        right.moveTop(left.bottom() + 6);
    return {left, right};
}

QRect itemsTreeWithStock::addButtonRect(const QRect &cell)
{
    const int textTop = cell.top() + cell.height() * 3 / 5;
    const int barTop = textTop + (cell.bottom() - textTop) * 3 / 5;
    return QRect(cell.center().x() - 18, barTop, 36, cell.bottom() - barTop - 4);
}

namespace {
void drawBadge(QPainter &g, const QRect &r, const QString &text, const QColor &bg)
{
    g.setPen(Qt::NoPen);
    g.setBrush(bg);
    g.drawRoundedRect(r, 6, 6);
    g.setPen(Qt::white);
    g.drawText(r, Qt::AlignCenter, text);
}

QFont badgeFont(const QFont &base, bool bold)
{
    QFont f = base;
    f.setPixelSize(14);
    f.setBold(bold);
    return f;
}

// A badge is alike on every card that shows its text: drawn once and kept,
// as an image so that a card painted ahead off the window's thread can
// draw its badges too.
QImage badgeImage(const QFont &base, QPainter::RenderHints hints, qreal ratio, const QString &text, const QColor &bg,
                  bool bold)
{
    static QMutex guard;
    static QCache<QString, QImage> kept(4 * 1024);
    const QFont f = badgeFont(base, bold);
    // A font's key is costly to make and every card asks twice per paint
    // (a bold badge and a plain one): each thread keeps the ones it made.
    thread_local QHash<QFont, QString> fontKeys;
    auto fontKey = fontKeys.constFind(f);
    if (fontKey == fontKeys.cend()) {
        if (fontKeys.size() >= 16)
            fontKeys.clear();
        fontKey = fontKeys.insert(f, f.key());
    }
    const QString key = text + u'\x1f' + QString::number(bg.rgba(), 16) + u'\x1f' + *fontKey + u'\x1f'
                        + QString::number(int(hints)) + u'@' + CardPixmaps::sizeKey(QSize(), ratio);
    {
        QMutexLocker lock(&guard);
        if (const QImage *found = kept.object(key))
            return *found;
    }
    const QSize s = QFontMetrics(f).size(0, text) + QSize(16, 8);
    QImage drawn(QSize(qCeil(s.width() * ratio), qCeil(s.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter g(&drawn);
    g.setRenderHints(hints);
    g.setFont(f);
    drawBadge(g, QRect(QPoint(0, 0), s), text, bg);
    g.end();
    QMutexLocker lock(&guard);
    kept.insert(key, new QImage(drawn), qMax(1, int(qint64(drawn.width()) * drawn.height() * 4 / 1024)));
    return drawn;
}

bool keepsBadges(const QPainter *p)
{
    const int kind = p->device() ? p->device()->devType() : QInternal::UnknownDevice;
    return (kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image)
           && p->deviceTransform().type() <= QTransform::TxTranslate;
}

// A badge as it will be drawn: its kept image where the painter can copy
// one, and its size.
struct Badge
{
    QString text;
    QColor ground;
    bool bold = false;
    QImage image;
    QSize size;
};

Badge badgeFor(const QPainter *p, const QString &text, const QColor &bg, bool bold)
{
    Badge b{text, bg, bold, {}, {}};
    if (!keepsBadges(p)) {
        b.size = QFontMetrics(badgeFont(p->font(), bold)).size(0, text) + QSize(16, 8);
        return b;
    }
    const qreal ratio = p->device()->devicePixelRatioF();
    b.image = badgeImage(p->font(), p->renderHints(), ratio, text, bg, bold);
    b.size = QSize(qRound(b.image.width() / ratio), qRound(b.image.height() / ratio));
    return b;
}

void drawBadgeAt(QPainter *p, const Badge &b, const QRect &at)
{
    if (!b.image.isNull()) {
        p->drawImage(at.topLeft(), b.image);
        return;
    }
    p->setFont(badgeFont(p->font(), b.bold));
    drawBadge(*p, at, b.text, b.ground);
}

QColor stockGround(itemsTreeWithStock::Stock state)
{
    using Stock = itemsTreeWithStock::Stock;
    return state == Stock::NotCounted ? QColor(0, 0, 0, 128)
        : state == Stock::InStock     ? QColor(0, 128, 0, 128)
                                      : QColor(200, 0, 0, 128);
}
const QColor vintageGround(0, 0, 0, 128);
constexpr int titleLines = 3; // a longer name ends with "…"

// The picture's box: on the card's white face.
constexpr qreal coverRadius = 10;
const QColor coverEmpty(0xee, 0xee, 0xee);
const QColor coverGround(Qt::white);
QRect pictureBoxIn(const QRect &area)
{
    const QRect cell = CellGridView::cardIn(area);
    return QRect(cell.left() + 12, cell.top() + 12, cell.width() - 24, cell.height() * 3 / 5 - 12);
}
} // namespace

itemsTreeWithStock::Face itemsTreeWithStock::faceOf(const QJsonObject &product)
{
    // No more of a record's texts than a card can show: its title wraps to a
    // few lines, a badge is a short line over the picture.
    // Each text is cut before they are joined: a card is made at every paint.
    constexpr int titleChars = 400;
    return {LongText::head(JsonText::of(product, QStringLiteral("name")).left(2 * titleChars) + QLatin1Char(' ')
                               + JsonText::of(product, QStringLiteral("variety")).left(2 * titleChars),
                           titleLines, titleChars),
            stockText(product), QStringLiteral("Vin : ") + LongText::firstLine(JsonText::of(product, QStringLiteral("vintage")), 16),
            stockState(product)};
}

QString itemsTreeWithStock::cardKey(const Face &face) const
{
    // Everything the kept card shows, so equal keys paint equal cards. The
    // picture and the badges over it are not in it but drawn over it (each
    // kept on its own): a picture that arrives after the card was first
    // painted blits its box instead of laying out the card's texts anew.
    return face.title + u'\x1f' + QString::number(m_windowWidth) + u'\x1f' + QString::number(int(face.state));
}

void itemsTreeWithStock::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Face face = faceOf(index.data(ProductRole).toJsonObject());
    const QPixmap picture = index.data(PictureRole).value<QPixmap>();
    const QString key = cardKey(face);
    const QColor ground = groundOf(option);
    if (!m_cards.holds(*p, option.rect, key, ground))
        paintShownAhead(*p, option, index, ground);
    const int windowWidth = m_windowWidth;
    m_cards.paint(
        *p, option.rect, key,
        [&](QPainter &painter, const QRect &cell) { paintCard(painter, cell, option.font, windowWidth, face); },
        // On a screen the picture's box is copied opaque over the card from
        // one kept on the card's white face (CoverPicture::box).
        ground, CardPixmaps::copiesPixelForPixel(*p) ? pictureBoxIn(option.rect) : QRect());
    paintCover(*p, option.rect, face, picture);
}

QColor itemsTreeWithStock::groundOf(const QStyleOptionViewItem &option)
{
    const auto *view = qobject_cast<const CellGridView *>(option.widget);
    if (!view || !view->opaqueCells())
        return {};
    const QWidget *viewport = view->viewport();
    return viewport->palette().color(viewport->backgroundRole());
}

void itemsTreeWithStock::paintShownAhead(const QPainter &painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index, const QColor &ground) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!view || !keepsBadges(&painter))
        return;
    const QFont font = option.font;
    const int windowWidth = m_windowWidth;
    // The badges are drawn with the painter as paintCover has it.
    const QFont badgeBase = painter.font();
    const QPainter::RenderHints hints = painter.renderHints() | QPainter::Antialiasing;
    const qreal ratio = painter.device()->devicePixelRatioF();
    QList<CardPixmaps::Ahead> cards;
    for (const auto &[at, cell] : CardPixmaps::shownFrom(*view, index)) {
        const Face face = faceOf(at.data(ProductRole).toJsonObject());
        const QString key = cardKey(face);
        if (m_cards.holds(painter, cell, key, ground))
            continue;
        const QPixmap picture = at.data(PictureRole).value<QPixmap>();
        const QImage pictureImage = picture.toImage();
        const qint64 pictureKey = picture.isNull() ? 0 : picture.cacheKey();
        const QSize box = pictureBoxIn(cell).size();
        cards.append({key, cell,
                      [font, windowWidth, face](QPainter &p, const QRect &c) { paintCard(p, c, font, windowWidth, face); },
                      [badgeBase, hints, ratio, face, box, pictureImage, pictureKey] {
                          badgeImage(badgeBase, hints, ratio, face.stock, stockGround(face.state), true);
                          badgeImage(badgeBase, hints, ratio, face.vintage, vintageGround, false);
                          CoverPicture::box(box, ratio, hints, coverRadius, pictureImage, pictureKey, coverEmpty,
                                            coverGround);
                      }});
    }
    if (cards.size() > 1)
        m_cards.paintAhead(painter, cards, ground);
}

void itemsTreeWithStock::paintCover(QPainter &painter, const QRect &area, const Face &face,
                                    const QPixmap &picture) const
{
    QPainter *p = &painter;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    CoverPicture::paint(*p, pictureBoxIn(area), coverRadius, picture, coverEmpty, coverGround);
    const Badge stock = badgeFor(p, face.stock, stockGround(face.state), true);
    const Badge vintage = badgeFor(p, face.vintage, vintageGround, false);
    const BadgePlaces at = badgePlaces(area, stock.size, vintage.size);
    drawBadgeAt(p, stock, at.stock);
    drawBadgeAt(p, vintage, at.vintage);
    p->restore();
}

void itemsTreeWithStock::paintCard(QPainter &painter, const QRect &area, const QFont &font, int windowWidth,
                                   const Face &face)
{
    QPainter *p = &painter;
    const QRect cell = CellGridView::cardIn(area);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The parts below are drawn pixel for pixel on a screen: no smoothing,
    // which would hand each to the shared pool's threads and wait for them.
    if (CardPixmaps::copiesPixelForPixel(*p))
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int textTop = cell.top() + cell.height() * 3 / 5;
    const QRect title(cell.left() + 12, textTop + 4, cell.width() - 24, (cell.bottom() - textTop) * 3 / 5 - 4);
    // The card and its title bar are alike on every card of a size: drawn once.
    p->drawImage(cell.topLeft(), CardPixmaps::partImage(QStringLiteral("stockcard-ground"), cell.size(), *p, [&](QPainter &g) {
        g.setPen(QColor(0xdd, 0xdd, 0xdd));
        g.setBrush(Qt::white);
        g.drawRoundedRect(QRect(QPoint(0, 0), cell.size()).adjusted(0, 0, -1, -1), 12, 12);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(255, 255, 255, 200));
        g.drawRoundedRect(title.translated(-cell.topLeft()), 6, 6);
    }));

    // The picture and its badges are drawn over the card (paintCover); the
    // texts below do not reach into the picture's box.
    QFont f = font;
    f.setBold(true);
    f.setPointSizeF(std::max(8.0, 0.0065 * windowWidth));
    p->setFont(f);
    p->setPen(QColor(0x44, 0x44, 0x44));
    const int lines = qBound(1, title.height() / QFontMetrics(f).lineSpacing(), titleLines);
    p->drawText(title, Qt::AlignCenter, LongText::wrapped(f, face.title, title.width(), lines));

    const QRect add = addButtonRect(cell);
    if (face.state == Stock::OutOfStock) {
        QFont o = font;
        o.setBold(true);
        o.setPixelSize(20);
        p->setFont(o);
        p->setPen(QColor(0x8b, 0, 0));
        p->drawText(QRect(cell.left(), add.top(), cell.width(), add.height()), Qt::AlignCenter,
                    QStringLiteral("Out Of Stock!"));
    } else {
        p->drawImage(add.topLeft(), CardPixmaps::partImage(QStringLiteral("stockcard-add"), add.size(), *p, [&](QPainter &g) {
            g.setPen(QPen(Theme::alert, 3));
            const QPoint c = QRect(QPoint(0, 0), add.size()).center();
            const int r = std::min(add.width(), add.height()) / 2 - 2;
            g.setBrush(Qt::NoBrush);
            g.drawEllipse(c, r, r);
            g.drawLine(c - QPoint(r / 2, 0), c + QPoint(r / 2, 0));
            g.drawLine(c - QPoint(0, r / 2), c + QPoint(0, r / 2));
        }));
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
