#include "CartZone.h"

#include "BottomBar.h"
#include "CartUpload.h"
#include "ScreenLoader.h"
#include "Theme.h"
#include "Toast.h"
#include "widgets/GlyphIcon.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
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
    connect(m_checkout, &QPushButton::clicked, this, [this] {
        if (takePress(m_checkout))
            emit detailsWanted(false);
    });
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

bool CartZone::takePress(const QPoint &at)
{
    const QStyleHints *hints = QGuiApplication::styleHints();
    if (m_lastPress.isValid() && m_lastPress.elapsed() < hints->mouseDoubleClickInterval()
        && (at - m_lastPressAt).manhattanLength() <= hints->mouseDoubleClickDistance())
        return false;
    m_lastPress.start();
    m_lastPressAt = at;
    return true;
}

bool CartZone::takePress(QWidget *button)
{
    return takePress(button->mapToGlobal(button->rect().center()));
}

void CartZone::cardButton(int row, CartLineList::Button button, const QPoint &at)
{
    if (!takePress(at))
        return;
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
    if (!takePress(m_confirm) || CartUpload::isUploading(m_rules, m_order))
        return;
    m_confirm->setEnabled(false);
    CartUpload::confirm(m_rules, m_context, m_order, this, [this](const CartUpload::Result &r) {
        if (r.busy) {
            reload(); // waits for the upload on its way
            return;
        }
        reload();
        if (r.ok) {
            const int left = r.sent - r.taken;
            // Reporting lines the server left as confirmed would report a
            // failure as success.
            BottomBar::show(this, left == 0 ? m_rules.takenText
                                  : left == 1
                                      ? QStringLiteral("1 of %1 lines was not taken by the server and stays in the cart.")
                                            .arg(r.sent)
                                      : QStringLiteral("%1 of %2 lines were not taken by the server and stay in the cart.")
                                            .arg(left)
                                            .arg(r.sent));
            emit detailsWanted(true);
        } else if (r.refused) {
            Toast::error(this, QStringLiteral("The items could not be uploaded. They stay in the cart."));
        } else {
            // Unknown is not refused: the server may hold them already, and
            // a repeat keeps each line's number, so it takes none twice.
            Toast::error(this, QStringLiteral("No answer from the server: the items stay in the cart until it "
                                              "confirms them. Confirm sends them again."));
        }
        emit confirmed(r.ok);
    });
}
