#include "PurchasesItemsInAddZone.h"

#include "BottomBar.h"
#include "ConfirmPurchaseItemsClass.h"
#include "widgets/GlyphIcon.h"
#include "IncrementPurchaseItemVessa.h"
#include "Navigator.h"
#include "PurchaseCartRules.h"
#include "ScreenLoader.h"
#include "screens/macOs/purchase_screens/ViewPurchaseDetails.h"

#include <QPushButton>
#include <QVBoxLayout>

PurchasesItemsInAddZone::PurchasesItemsInAddZone(const QString &idpo_SID, const QString &vendorID,
                                                 const AccountContext &context, QWidget *parent)
    : QWidget(parent), m_idpo(idpo_SID), m_vendorID(vendorID), m_context(context)
{
    setObjectName(QStringLiteral("purchaseCartZone"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getItemsData(std::move(done)); },
                                [this] { return buildCards(); }, this);
    column->addWidget(m_loader, 5);
    auto *buttons = new QVBoxLayout;
    m_confirm = new QPushButton(GlyphIcon::icon(0xF00C, QColor(0x2e, 0x7d, 0x32)), QStringLiteral("Confirm"), this);
    m_confirm->setObjectName(QStringLiteral("purchaseCartConfirm"));
    m_confirm->hide();
    m_checkout = new QPushButton(GlyphIcon::icon(0xF543, QColor(0x42, 0x42, 0x42)), QStringLiteral("Checkout"), this);
    m_checkout->setObjectName(QStringLiteral("purchaseCartCheckout"));
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_checkout);
    buttons->addStretch();
    column->addLayout(buttons, 1);
    connect(m_confirm, &QPushButton::clicked, this, &PurchasesItemsInAddZone::confirm);
    connect(m_checkout, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->push(new ViewPurchaseDetails(m_context, m_idpo, m_vendorID));
    });
}

void PurchasesItemsInAddZone::_updateUi(const QString &)
{
    m_loader->reload();
}

void PurchasesItemsInAddZone::getItemsData(std::function<void()> done)
{
    PurchaseCartRules::box().open(this, [this, done](bool ok) {
        // A box that cannot be opened leaves the lines as they were.
        if (ok) {
            m_lines.clear();
            for (const auto &e : PurchaseCartRules::linesOf(PurchaseCartRules::box().entries(), m_idpo))
                m_lines.append(PurchaseCartLine(e.line.fields()));
            m_confirm->setVisible(!m_lines.isEmpty());
            // A zone built while an upload runs (the picker rebuilds it after
            // each added line) waits for its end and reads the cart again.
            const bool uploading = ConfirmPurchaseItemsClass::isUploading(m_idpo);
            m_confirm->setEnabled(!uploading);
            if (uploading && !m_waiting) {
                m_waiting = true;
                ConfirmPurchaseItemsClass::afterUpload(m_idpo, this, [this] {
                    m_waiting = false;
                    _updateUi(QString());
                });
            }
        }
        done();
        emit linesLoaded(lineCount());
    });
}

QWidget *PurchasesItemsInAddZone::buildCards()
{
    m_cards = new PurchaseItemsInAddListView;
    m_cards->setLines(m_lines);
    connect(m_cards, &PurchaseItemsInAddListView::buttonTapped, this, &PurchasesItemsInAddZone::cardButton);
    return m_cards;
}

void PurchasesItemsInAddZone::cardButton(int row, PurchaseItemsInAddListView::Button button)
{
    if (button != PurchaseItemsInAddListView::Button::Delete) {
        // "-" and "+" change no line; the cart is only read again.
        _updateUi(QString());
        return;
    }
    IncrementPurchaseItemVessa().DeleteFullItem(m_idpo, m_lines.value(row).varietyId(), this,
                                                [this] { _updateUi(QString()); });
}

void PurchasesItemsInAddZone::confirm()
{
    m_confirm->setEnabled(false);
    ConfirmPurchaseItemsClass().confirmButtonPress(
        m_context.accNum, m_context.userNum, m_context.token, m_idpo, this,
        [this](const ConfirmPurchaseItemsClass::Result &r) {
            if (r.busy)
                return;
            m_confirm->setEnabled(true);
            if (r.ok) {
                // Saying "Items Confirmed" of lines the server left would
                // report a failure as success.
                BottomBar::show(this, r.taken == r.sent
                                          ? QStringLiteral("Items Confirmed")
                                          : QStringLiteral("%1 of %2 items were not taken by the server and stay in the cart.")
                                                .arg(r.sent - r.taken)
                                                .arg(r.sent));
                if (Navigator *nav = Navigator::of(this))
                    nav->push(new ViewPurchaseDetails(m_context, m_idpo, m_vendorID));
                _updateUi(QString());
            }
            emit confirmed(r.ok);
        });
}
