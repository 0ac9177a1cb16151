/*
 * Paints the account rows with a delegate over a flat list model, instead of one widget per
 * account. setAccounts resets the model, and each row's paint reads its record back through
 * account(). Logos come from the shared PictureCache. A row draws grey in place of its logo until
 * the cache's arrived signal repaints the viewport. Clicks are accepted only inside a card's
 * painted rectangle, which cardRect gives in viewport coordinates.
 */
#include "AccountList.h"
#include "LongText.h"
#include "PictureAddress.h"

#include "AccountLevel.h"
#include "AppServices.h"
#include "JsonText.h"
#include "PictureCache.h"
#include "widgets/GlyphIcon.h"
#include "Theme.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QUrl>

namespace {
// Each row is inset by these gaps to get its card. A click in the 16 px side margins or the 6 px
// top and bottom margins is outside the card.
constexpr int gapX = 16, gapY = 6; // around a card
constexpr int pad = 12;
constexpr int logoSide = 60;
constexpr int titlePx = 22, levelPx = 16, addressPx = 12;
constexpr int checkSide = 32;

QFont sized(QFont f, int px, bool bold = false)
{
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

int lineHeight(const QFont &base, int px, bool bold = false)
{
    return QFontMetrics(sized(base, px, bold)).height();
}

// The card height is the taller of the logo and the three text lines, plus padding. For example,
// with line heights of 27, 19 and 15 px the text takes 61 px, so the card is 2*12 + max(60, 61) =
// 85 px and the row is 85 + 12 = 97 px.
int cardHeight(const QFont &base)
{
    const int text = lineHeight(base, titlePx, true) + lineHeight(base, levelPx) + lineHeight(base, addressPx);
    return 2 * pad + qMax(logoSide, text);
}

QRect cardOf(const QRect &row)
{
    return row.adjusted(gapX, gapY, -gapX, -gapY);
}
} // namespace

class AccountList::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    QList<QJsonObject> accounts;

    // The model is a flat list, so only the invisible root has rows.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(accounts.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.row() < accounts.size())
            return JsonText::of(accounts[index.row()], QStringLiteral("Name")); // accessibility, keyboard search
        return {};
    }
    // Wrapping the swap in begin/endResetModel makes the view drop every cached row and index
    // before the new list is read.
    void reset(QList<QJsonObject> list)
    {
        beginResetModel();
        accounts = std::move(list);
        endResetModel();
    }
};

class AccountList::Delegate : public QStyledItemDelegate
{
public:
    // The check pixmap is rendered once here and reused for every row's paint.
    Delegate(AccountList *list) : QStyledItemDelegate(list), m_list(list), m_check(GlyphIcon::icon(0xF00C, Theme::success, checkSide).pixmap(checkSide, checkSide)) {}

    // As wide as the list, never the width of its first layout (see CardList).
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(0, cardHeight(option.font) + 2 * gapY);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QJsonObject &a = m_list->account(index.row());
        const QRect card = cardOf(option.rect);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
        p->setBrush(option.state & QStyle::State_MouseOver ? QColor(0xf7, 0xf7, 0xf7) : QColor(Qt::white));
        // The half-pixel inset centres the 1 px pen on pixel rows, which keeps the border crisp
        // and inside the card.
        p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

        const QRect logo(card.left() + pad, card.center().y() - logoSide / 2, logoSide, logoSide);
        QPainterPath circle;
        circle.addEllipse(logo);
        p->save();
        // The clip makes both the picture and the grey placeholder round. Its own save/restore
        // pair lifts the clip before the check and the text are drawn.
        p->setClipPath(circle);
        const QPixmap picture = PictureCache::instance().picture(logoUrl(a));
        // A null picture means the cache has nothing yet for this URL, so a grey disc stands in
        // for it.
        if (picture.isNull()) {
            p->fillRect(logo, QColor(0xee, 0xee, 0xee));
        } else {
            // Scaled to fit, as the logo circle of the card always was.
            const QSize fitted = picture.size().scaled(logo.size(), Qt::KeepAspectRatio);
            const QRect target(logo.center().x() - fitted.width() / 2, logo.center().y() - fitted.height() / 2,
                               fitted.width(), fitted.height());
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            p->drawPixmap(target, picture);
        }
        p->restore();

        // The +1 is needed because QRect::right() is left + width - 1. Without it the check would
        // sit one pixel short of the padding.
        const QRect check(card.right() - pad - checkSide + 1, card.center().y() - checkSide / 2, checkSide, checkSide);
        p->drawPixmap(check, m_check);

        const int left = logo.right() + 1 + pad;
        // The text width is clamped at zero so a very narrow list draws nothing rather than
        // passing a negative rectangle.
        const int width = qMax(0, check.left() - pad - left);
        const int titleH = lineHeight(option.font, titlePx, true);
        const int levelH = lineHeight(option.font, levelPx);
        const int addressH = lineHeight(option.font, addressPx);
        // The first line's top is chosen so the three lines together are centred on the card, as
        // the logo and the check are.
        int y = card.center().y() - (titleH + levelH + addressH) / 2;
        auto line = [&](const QString &text, int px, bool bold, int h) {
            const QFont f = sized(option.font, px, bold);
            p->setFont(f);
            p->setPen(QColor(0x21, 0x21, 0x21));
            p->drawText(QRect(left, y, width, h), Qt::AlignLeft | Qt::AlignVCenter,
                        LongText::elided(QFontMetrics(f), text, width));
            // Each line advances y by its own height, so the name, the level line and the address
            // stack without overlapping.
            y += h;
        };
        line(JsonText::of(a, QStringLiteral("Name")), titlePx, true, titleH);
        line(levelLine(a), levelPx, false, levelH);
        line(JsonText::of(a, QStringLiteral("addr")), addressPx, false, addressH);
        p->restore();
    }

private:
    AccountList *m_list;
    QPixmap m_check;
};

AccountList::AccountList(QWidget *parent) : QListView(parent), m_model(new Model(this))
{
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row has the same height, so the view can take one size hint for all rows, even with
    // thousands of accounts.
    setUniformItemSizes(true);
    // Mouse tracking and WA_Hover make the style set State_MouseOver, which paint uses for the
    // light grey hover fill.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    viewport()->setAttribute(Qt::WA_Hover);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Logos arrive later; the visible cards repaint then.
    connect(&PictureCache::instance(), &PictureCache::arrived, viewport(), [this] { viewport()->update(); });
}

void AccountList::setAccounts(QList<QJsonObject> accounts)
{
    m_model->reset(std::move(accounts));
}

int AccountList::count() const
{
    return int(m_model->accounts.size());
}

const QJsonObject &AccountList::account(int row) const
{
    return m_model->accounts.at(row);
}

QRect AccountList::cardRect(int row) const
{
    return cardOf(visualRect(m_model->index(row)));
}

QString AccountList::levelLine(const QJsonObject &account)
{
    return QStringLiteral("Account Level : ") + AccountLevel::name(JsonText::of(account, QStringLiteral("accountLevel")))
           + QStringLiteral(" , Account Num : ") + JsonText::of(account, QStringLiteral("accNum"));
}

QUrl AccountList::logoUrl(const QJsonObject &account)
{
    // When AppServices is not installed, an empty URL is returned without touching the services.
    if (!AppServices::isInstalled())
        return {};
    return PictureAddress::inFolder(QStringLiteral("COMPANY/"), JsonText::of(account, QStringLiteral("companyLogo")));
}

void AccountList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // indexAt alone would also match the gaps around a card. Checking cardRect limits the tap to
    // the painted card.
    if (index.isValid() && cardRect(index.row()).contains(event->position().toPoint()))
        emit accountTapped(m_model->accounts.at(index.row()));
}
