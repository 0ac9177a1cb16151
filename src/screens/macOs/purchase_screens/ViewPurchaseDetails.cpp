/*
 * Shows one purchase order: a table of its lines with the footer sums, the actions its status and
 * the user's level allow, and tiles for total, balance and paid. A ScreenLoader is given
 * getInvoiceData as the fetch and viewVaraties as the body maker. Loads are numbered, and only the
 * reply of the newest load replaces m_state, so a reload started during another load discards the
 * older reply. The warehouse and close actions post a request and reload on success. The payment
 * action opens the payments dialog one at a time.
 */
#include "ViewPurchaseDetails.h"
#include "LongText.h"
#include "RecordText.h"

#include "widgets/SubmitGate.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "ScreenLoader.h"
#include "dailogs/PurchaseDailogs.h"
#include "widgets/GlyphIcon.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor darkGrey(0x42, 0x42, 0x42);

// Every action button is at least 40 px high with a pointing cursor; a glyph of 0 gives no icon.
QPushButton *actionButton(const QString &name, const QString &text, char32_t glyph = 0)
{
    auto *b = new QPushButton(RecordText::onButton(text));
    b->setObjectName(name);
    if (glyph) {
        b->setIcon(GlyphIcon::icon(glyph, darkGrey));
        b->setIconSize(QSize(22, 22));
    }
    b->setMinimumHeight(40);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The value label is plain text, so a figure from the server is never read as rich text;
// valueStyle is appended to the base font size.
QWidget *tile(const QString &name, const QString &label, const QString &value, const QString &valueStyle)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(8, 4, 8, 4);
    auto *heading = new QLabel(label, box);
    heading->setStyleSheet(QStringLiteral("color: #616161; font-size: 15px;"));
    auto *figure = new QLabel(value, box);
    figure->setObjectName(QStringLiteral("value"));
    figure->setTextFormat(Qt::PlainText);
    figure->setStyleSheet(QStringLiteral("font-size: 20px;") + valueStyle);
    col->addWidget(heading, 0, Qt::AlignHCenter);
    col->addWidget(figure, 0, Qt::AlignHCenter);
    return box;
}
} // namespace

ViewPurchaseDetails::ViewPurchaseDetails(const AccountContext &context, const QString &idpo_SID,
                                         const QString &vendorID, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Purchase Details  "), Page::Pushed, parent), m_context(context),
      m_idpo_SID(idpo_SID), m_vendorID(vendorID)
{
    // Refresh goes through the loader, so it runs the same numbered load as the first one.
    connect(addRefreshButton(), &QToolButton::clicked, this, &ViewPurchaseDetails::reload);
    m_addItems = addTitleButton(QStringLiteral("Add Items"), 0xF067);
    m_addItems->setObjectName(QStringLiteral("addItemsButton"));
    // Hidden until a load shows the order is open; viewVaraties sets its visibility on every
    // build.
    m_addItems->hide();
    connect(m_addItems, &QPushButton::clicked, this, &ViewPurchaseDetails::addItemsWanted);
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getInvoiceData(done); },
                                [this] { return viewVaraties(); }, this);
    setBody(m_loader);
}

void ViewPurchaseDetails::reload()
{
    m_loader->reload();
}

QTableWidget *ViewPurchaseDetails::linesTable() const
{
    // Null before the loader has content; the table is found by the object name viewVaraties gives
    // it.
    return m_loader->content() ? m_loader->content()->findChild<QTableWidget *>(QStringLiteral("linesTable")) : nullptr;
}

void ViewPurchaseDetails::getInvoiceData(std::function<void()> done)
{
    // Each load takes a new serial before posting, and its reply compares it with m_loadSerial.
    // For example, with loads 3 and 4 overlapping, reply 3 is dropped without calling its done,
    // and only reply 4 is applied.
    const quint64 serial = ++m_loadSerial;
    // The copy keeps the header, balance and flags but no rows or sums, so a failed reply still
    // shows the last known header.
    PurchaseDetailsState next = m_state.startLoad();
    FormFields fields = {{QStringLiteral("userNum"), m_context.userNum},
                         {QStringLiteral("accNum"), m_context.accNum},
                         {QStringLiteral("token"), m_context.token},
                         {QStringLiteral("action"), QStringLiteral("1")},
                         {QStringLiteral("udid"), ApiClient::udid()},
                         {QStringLiteral("idpo_SID"), m_idpo_SID}};
    ApiClient::post(QStringLiteral("purchases/getPurchaseItems.php"), fields, this,
                    [this, serial, next, done](const ApiReply &reply) mutable {
                        if (serial != m_loadSerial)
                            return; // a newer load owns the table and the sums now
                        next.apply(reply);
                        // m_state is replaced even when apply logged a problem: a failed reply
                        // shows no lines, and a broken one shows the lines it read without the
                        // footer.
                        m_state = next;
                        done();
                    });
}

QWidget *ViewPurchaseDetails::viewVaraties()
{
    // The title carries the order number of the last applied load; it stays empty until a header
    // is read.
    setTitle(QStringLiteral("Purchase Details  ") + m_state.poNum);
    const auto offers = m_state.offers(m_context.accountLevel);
    m_addItems->setVisible(offers.addItems);

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    // The row count includes the four footer rows only when the load read whole.
    auto *table = new QTableWidget(int(m_state.rows.size()), int(PurchaseDetailsState::columns.size()), content);
    table->setObjectName(QStringLiteral("linesTable"));
    table->setHorizontalHeaderLabels(PurchaseDetailsState::columns);
    QFont bold = table->horizontalHeader()->font();
    bold.setBold(true);
    table->horizontalHeader()->setFont(bold);
    // The figures share the width; the product column is as wide as its
    // names, up to two fifths of the window, so on a wide window it does not
    // take the room and push the figures together at the right.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The cap is two fifths of the window width but at least 200; e.g. a 1200 px window caps
    // sections at 480 px. The cap holds for every section of the header.
    table->horizontalHeader()->setMaximumSectionSize(qMax(200, window()->width() * 2 / 5));
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Nothing in it takes keys; without focus no frame marks a "current" cell.
    table->setFocusPolicy(Qt::NoFocus);
    for (int r = 0; r < m_state.rows.size(); ++r)
        for (int c = 0; c < m_state.rows[r].size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(LongText::firstLine(m_state.rows[r][c])));
    col->addWidget(table, 3);

    // The table takes three fifths of the height, and below it the actions and tiles share the
    // width four to one.
    auto *lower = new QHBoxLayout;
    lower->addWidget(actionArea(), 4);
    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
    lower->addWidget(divider);
    lower->addWidget(tiles(), 1);
    col->addLayout(lower, 2);
    return content;
}

QWidget *ViewPurchaseDetails::actionArea()
{
    // Offers are read from the same m_state as the title button's, so the buttons match the same
    // load.
    const auto offers = m_state.offers(m_context.accountLevel);
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("actions"));
    auto *col = new QVBoxLayout(area);
    auto *first = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    // The stretches on both sides center the buttons of each row, and the outer stretches center
    // both rows vertically; a row with no offered button stays empty.
    first->addStretch(1);
    second->addStretch(1);
    if (offers.sendToWarehouse) {
        auto *b = actionButton(QStringLiteral("sendToWarehouseButton"), QStringLiteral("Create Po Bill & Send to Warehouse"),
                               0xF543);
        connect(b, &QPushButton::clicked, this, &ViewPurchaseDetails::sendToWarehouse);
        first->addWidget(b);
    }
    if (offers.receiving) {
        auto *b = actionButton(QStringLiteral("receivingButton"), QStringLiteral("Receiving Po"));
        connect(b, &QPushButton::clicked, this,
                [this] { BottomBar::show(this, QStringLiteral("For receiving, please use the mobile app")); });
        first->addWidget(b);
    }
    if (offers.payment) {
        auto *b = actionButton(QStringLiteral("paymentButton"), QStringLiteral("Payment"), 0xF0D6);
        connect(b, &QPushButton::clicked, this, &ViewPurchaseDetails::openPayments);
        second->addWidget(b);
    }
    if (offers.close) {
        auto *b = actionButton(QStringLiteral("closeOrderButton"), QStringLiteral("Close Order"));
        connect(b, &QPushButton::clicked, this, &ViewPurchaseDetails::closeOrder);
        second->addWidget(b);
    }
    first->addStretch(1);
    second->addStretch(1);
    col->addStretch(1);
    col->addLayout(first);
    col->addLayout(second);
    col->addStretch(1);
    return area;
}

QWidget *ViewPurchaseDetails::tiles()
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->addStretch(1);
    // Total is the summed grand total of the lines read, not a header value; Paid shows the
    // header's totalRec text.
    col->addWidget(tile(QStringLiteral("totalTile"), QStringLiteral("Total"), m_state.grandTotal.text(), {}));
    col->addWidget(tile(QStringLiteral("balanceTile"), QStringLiteral("Balance"), m_state.balance,
                        QStringLiteral("font-weight: bold; color: #c62828;")));
    col->addWidget(tile(QStringLiteral("paidTile"), QStringLiteral("Paid"), m_state.totalRec,
                        QStringLiteral("font-weight: bold; color: #2e7d32;")));
    col->addStretch(1);
    return box;
}

void ViewPurchaseDetails::sendToWarehouse()
{
    // Shut until the reply and the reload it starts are over.
    const QPointer<QAbstractButton> pressed = qobject_cast<QAbstractButton *>(sender());
    // When a button sent the call, ButtonGate::press must accept it or nothing is posted; a call
    // with no sending button posts without a gate.
    if (pressed && !ButtonGate::press(pressed))
        return;
    const FormFields fields = {{QStringLiteral("userNum"), m_context.userNum},
                               {QStringLiteral("accNum"), m_context.accNum},
                               {QStringLiteral("token"), m_context.token},
                               {QStringLiteral("idpo_SID"), m_idpo_SID},
                               {QStringLiteral("udid"), ApiClient::udid()},
                               {QStringLiteral("status"), QStringLiteral("2")}};
    ApiClient::post(QStringLiteral("purchases/updatePoStatus.php"), fields, this, [this, pressed](const ApiReply &r) {
        if (r.succeeded()) {
            // The gate is not opened here; the reload builds the body again, with buttons for the
            // new status.
            reload();
            return;
        }
        // On failure the gate reopens so the user can try again; the QPointer is null if the
        // button is gone.
        ButtonGate::open(pressed);
        // Logged only when no reply arrived, the reply was not JSON, or an HTTP 200 reply lacks a
        // boolean status.
        if (!r.arrived() || !r.isJson || (r.isHttp200() && !r.hasBool(QStringLiteral("status"))))
            DebugLog::error(QStringLiteral(" ") + r.describeFailure());
    });
}

void ViewPurchaseDetails::closeOrder()
{
    // Shut until the reply and the reload it starts are over.
    const QPointer<QAbstractButton> pressed = qobject_cast<QAbstractButton *>(sender());
    if (pressed && !ButtonGate::press(pressed))
        return;
    const FormFields fields = {{QStringLiteral("userNum"), m_context.userNum},
                               {QStringLiteral("accNum"), m_context.accNum},
                               {QStringLiteral("token"), m_context.token},
                               {QStringLiteral("idpo_SID"), m_idpo_SID},
                               {QStringLiteral("udid"), ApiClient::udid()}};
    ApiClient::post(QStringLiteral("purchases/closePo.php"), fields, this, [this, pressed](const ApiReply &r) {
        if (r.succeeded()) {
            reload();
            return;
        }
        ButtonGate::open(pressed);
        // A reply carrying a boolean status that is not a success is taken as a refusal, shown to
        // the user and not logged.
        if (r.hasBool(QStringLiteral("status"))) {
            BottomBar::show(this, QStringLiteral("Unable to Close Order, Possible reason: Balance is due"));
            return;
        }
        // The remaining failures are logged only when no reply arrived, the reply was not JSON, or
        // it was HTTP 200.
        if (!r.arrived() || !r.isJson || r.isHttp200())
            DebugLog::error(QStringLiteral(" ") + r.describeFailure());
    });
}

void ViewPurchaseDetails::openPayments()
{
    // A second press while the payments are being fetched would open a second
    // dialog over the first, each able to take the same payment.
    if (m_openingPayments)
        return;
    m_openingPayments = true;
    // The dialog gets the balance text of the last applied load. The callback clears the flag
    // through a QPointer, so it does nothing if this page is gone by then.
    PurchaseDailogs().openPaymentsPox(size(), this, m_state.balance, m_idpo_SID, m_context.accNum,
                                      m_context.userNum, m_context.token,
                                      [self = QPointer<ViewPurchaseDetails>(this)] {
                                          if (self)
                                              self->m_openingPayments = false;
                                      });
}

