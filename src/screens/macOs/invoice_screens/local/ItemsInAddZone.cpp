#include "ItemsInAddZone.h"

#include "BottomBar.h"
#include "ConfirmButtonClass.h"
#include "InvoiceCartBox.h"
#include "ItemsInAddListView.h"
#include "Navigator.h"
#include "Toast.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "widgets/GlyphIcon.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ItemsInAddZone::ItemsInAddZone(const QString &invID_SID, const AccountContext &context, QWidget *parent)
    : QWidget(parent), m_invID(invID_SID), m_context(context)
{
    auto *column = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(8, 8, 8, 8);
    m_list->addStretch();
    scroll->setWidget(inner);
    column->addWidget(scroll, 5);
    auto *buttons = new QVBoxLayout;
    m_confirm = new QPushButton(GlyphIcon::icon(0xF00C, QColor(0x2e, 0x7d, 0x32)), QStringLiteral("Confirm"), this);
    m_confirm->setObjectName(QStringLiteral("cartConfirm"));
    m_confirm->hide();
    m_checkout = new QPushButton(GlyphIcon::icon(0xF543, QColor(0x42, 0x42, 0x42)), QStringLiteral("Checkout"), this);
    m_checkout->setObjectName(QStringLiteral("cartCheckout"));
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_checkout);
    column->addLayout(buttons, 1);
    connect(m_confirm, &QPushButton::clicked, this, &ItemsInAddZone::confirm);
    connect(m_checkout, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->push(new ViewInvoiceDetails(m_context, m_invID));
    });
    getItemsData();
}

void ItemsInAddZone::_updateUi(const QString &)
{
    getItemsData();
}

void ItemsInAddZone::getItemsData()
{
    InvoiceCartBox::open(this, [this](bool) {
        while (m_list->count() > 1) {
            QLayoutItem *item = m_list->takeAt(0);
            delete item->widget();
            delete item;
        }
        const auto lines = InvoiceCartRules::linesOf(InvoiceCartBox::entries(), m_invID);
        for (const auto &e : lines)
            m_list->insertWidget(m_list->count() - 1,
                                 new ItemsInAddListView(e.line, m_invID, e.line.varietyId(),
                                                        [this](const QString &t) { _updateUi(t); }, this));
        m_lines = int(lines.size());
        m_confirm->setVisible(m_lines > 0);
        m_confirm->setEnabled(!ConfirmButtonClass::isUploading(m_invID));
        emit linesLoaded(m_lines);
    });
}

void ItemsInAddZone::confirm()
{
    m_confirm->setEnabled(false);
    ConfirmButtonClass().confirmButtonPress(
        m_context.accNum, m_context.userNum, m_context.token, m_invID, this,
        [this](const ConfirmButtonClass::Result &r) {
            if (r.busy)
                return;
            m_confirm->setEnabled(true);
            if (r.ok) {
                // The server took the upload: the details take Add Products' place,
                // and the lines it left out stay in the cart for a later confirm.
                BottomBar::show(this, QStringLiteral("Items Added Successfully"));
                const int left = r.sent - r.taken;
                if (left > 0)
                    Toast::error(this, left == 1 ? QStringLiteral("1 of %1 lines was not taken by the server and stays "
                                                                  "in the cart.").arg(r.sent)
                                                 : QStringLiteral("%1 of %2 lines were not taken by the server and stay "
                                                                  "in the cart.").arg(left).arg(r.sent));
                Navigator *nav = Navigator::of(this);
                const AccountContext ctx = m_context;
                const QString inv = m_invID;
                getItemsData();
                if (nav && nav->current() && nav->current()->isAncestorOf(this)) {
                    nav->pop();
                    nav->push(new ViewInvoiceDetails(ctx, inv));
                }
                return;
            }
            getItemsData();
            Toast::error(this, QStringLiteral("The items could not be uploaded. They stay in the cart."));
        });
}
