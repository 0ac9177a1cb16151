#include "CartZone.h"

#include "BottomBar.h"
#include "CartUpload.h"
#include "ScreenLoader.h"
#include "Theme.h"
#include "widgets/GlyphIcon.h"

#include <QPushButton>
#include <QVBoxLayout>

CartZone::CartZone(const CartRules &rules, const QString &order, const AccountContext &context, QWidget *parent)
    : QWidget(parent), m_rules(rules), m_order(order), m_context(context), m_box(rules.cartBox())
{
    setObjectName(rules.objectName + QStringLiteral("Zone"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { load(std::move(done)); },
                                [this] { return buildCards(); }, this);
    column->addWidget(m_loader, 5);
    auto *buttons = new QVBoxLayout;
    m_confirm = new QPushButton(GlyphIcon::icon(0xF00C, Theme::success), QStringLiteral("Confirm"), this);
    m_confirm->setObjectName(rules.objectName + QStringLiteral("Confirm"));
    m_confirm->hide();
    m_checkout = new QPushButton(GlyphIcon::icon(0xF543, Theme::icon), QStringLiteral("Checkout"), this);
    m_checkout->setObjectName(rules.objectName + QStringLiteral("Checkout"));
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_checkout);
    buttons->addStretch();
    column->addLayout(buttons, 1);
    connect(m_confirm, &QPushButton::clicked, this, &CartZone::confirm);
    connect(m_checkout, &QPushButton::clicked, this, [this] { emit detailsWanted(false); });
}

void CartZone::reload()
{
    m_loader->reload();
}

void CartZone::load(std::function<void()> done)
{
    m_box.open(this, [this, done](bool ok) {
        // A box that cannot be opened leaves the lines as they were.
        if (ok) {
            m_lines.clear();
            for (const auto &e : m_rules.linesOf(m_box.entries(), m_order))
                m_lines.append(e.line);
            // A zone built while an upload runs (a picker builds a new one
            // after each added line) waits for its end and reads again.
            if (CartUpload::isUploading(m_rules, m_order) && !m_waiting) {
                m_waiting = true;
                CartUpload::afterUpload(m_rules, m_order, this, [this] {
                    m_waiting = false;
                    reload();
                });
            }
        }
        showConfirm();
        done();
        emit linesLoaded(lineCount());
    });
}

void CartZone::showConfirm()
{
    m_confirm->setVisible(!m_lines.isEmpty());
    m_confirm->setEnabled(!CartUpload::isUploading(m_rules, m_order));
}

QWidget *CartZone::buildCards()
{
    m_cards = new CartLineList(m_rules);
    m_cards->setLines(m_lines);
    connect(m_cards, &CartLineList::buttonTapped, this, &CartZone::cardButton);
    return m_cards;
}

void CartZone::cardButton(int row, CartLineList::Button button, const QPoint &)
{
    if (button != CartLineList::Button::Delete) {
        // "-" and "+" change no line; the cart is only read again.
        reload();
        return;
    }
    m_rules.deleteProduct(m_order, m_lines.value(row).value(QStringLiteral("varietyNum_SID")), this,
                          [this](bool) { reload(); });
}

void CartZone::confirm()
{
    if (CartUpload::isUploading(m_rules, m_order))
        return;
    m_confirm->setEnabled(false);
    CartUpload::confirm(m_rules, m_context, m_order, this, [this](const CartUpload::Result &r) {
        if (r.busy) {
            reload(); // waits for the upload on its way
            return;
        }
        reload();
        // A failed or unanswered upload changes nothing and says nothing: the
        // lines stay, and a repeat keeps each line's number, so the server
        // takes none twice. Lines the server left stay shown in the cart.
        if (r.ok) {
            BottomBar::show(this, m_rules.takenText);
            emit detailsWanted(true);
        }
        emit confirmed(r.ok);
    });
}
