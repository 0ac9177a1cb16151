/*
 * Shows one invoice: ScreenLoader calls getInvoiceData to post the request, the reply fills
 * m_state, and viewBody then builds a body from m_state. Which panels, notes and buttons appear is
 * decided by m_state.offers for the account level. Each action button carries an "action"
 * property; m_pending holds the actions with a request or dialog in progress, setPending enables
 * or disables every button of that action, and actionButton creates new buttons disabled while
 * their action is pending. Successful actions and dialogs call reload, which fetches again and
 * rebuilds the body.
 */
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "LongText.h"
#include "RecordText.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "screens/macOs/invoice_screens/InvoiceAlert.h"
#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"
#include "screens/macOs/invoice_screens/InvoiceHeaderCard.h"
#include "screens/macOs/invoice_screens/InvoiceLinesTable.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "UrlOpener.h"
#include "screens/macOs/invoice_screens/dailogs/AssignDriverDialog.h"
#include "screens/macOs/invoice_screens/dailogs/DeleteItemDialog.h"
#include "screens/macOs/invoice_screens/dailogs/EditQuantityDialog.h"
#include "screens/macOs/invoice_screens/dailogs/ImageViewScreen.h"
#include "screens/macOs/invoice_screens/dailogs/InvoiceDailogs.h"
#include "screens/macOs/invoice_screens/dailogs/LineQuantityDialog.h"
#include "screens/macOs/invoice_screens/dailogs/LineTaxDialog.h"
#include "screens/macOs/invoice_screens/dailogs/PicksheetpoxClass.h"
#include "widgets/GlyphIcon.h"
#include "widgets/SideNaviGation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

ViewInvoiceDetails::ViewInvoiceDetails(const AccountContext &context, const QString &invID_SID, QWidget *parent)
    // The rail sits in the body, beside the middle panel and the header card,
    // so a load shows its indicator in its place too.
    : MainScreenFrame(context, QStringLiteral("Invoice Details"), Page::PushedWithoutRail, parent), m_context(context),
      m_invId(invID_SID)
{
    connect(addRefreshButton(), &QToolButton::clicked, this, &ViewInvoiceDetails::reload);
    // Added hidden; viewBody shows it once the loaded state says adding products is offered.
    m_addProducts = addTitleButton(QStringLiteral("Add Products"), 0xF067);
    m_addProducts->setObjectName(QStringLiteral("addProductsButton"));
    m_addProducts->hide();
    connect(m_addProducts, &QPushButton::clicked, this, &ViewInvoiceDetails::addProductsWanted);

    // The loader calls the first function to fetch and, once done is called, the second to build
    // the body.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getInvoiceData(done); },
                                [this] { return viewBody(); }, this);
    connect(m_loader, &ScreenLoader::loaded, this, &ViewInvoiceDetails::loadFinished);
    setBody(m_loader);
}

void ViewInvoiceDetails::reload()
{
    m_loader->reload();
}

void ViewInvoiceDetails::getInvoiceData(std::function<void()> done)
{
    // Each load bumps the serial; a reply whose serial is no longer current returns without
    // touching m_state or calling done.
    const quint64 serial = ++m_loadSerial;
    m_state.startLoad();
    const FormFields fields = {{QStringLiteral("userNum"), m_context.userNum},
                               {QStringLiteral("accNum"), m_context.accNum},
                               {QStringLiteral("token"), m_context.token},
                               {QStringLiteral("action"), QStringLiteral("1")},
                               {QStringLiteral("udid"), ApiClient::udid()},
                               {QStringLiteral("invID_SID"), m_invId}};
    ApiClient::post(QStringLiteral("/invoices/getInvoiceItems.php"), fields, this, [this, serial, done](const ApiReply &r) {
        if (serial != m_loadSerial)
            return; // a newer load owns the rows and sums now
        m_state.apply(r);
        done();
    });
}

QWidget *ViewInvoiceDetails::viewBody()
{
    // The offers are recomputed on every build, so the Add Products button follows the latest
    // load.
    const auto offers = m_state.offers(m_context.accountLevel);
    m_addProducts->setVisible(offers.addProducts);
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    // The rail, the lines panel and the header card share the width in the ratio 1 : 12 : 3.
    row->addWidget(new SideNaviGation(m_context, body), 1);
    row->addWidget(viewVaraties(), 12);
    auto *card = new InvoiceHeaderCard(m_state, offers.imagesAndFullInvoice, body);
    connect(card, &InvoiceHeaderCard::viewImages, this, &ViewInvoiceDetails::openImages);
    connect(card, &InvoiceHeaderCard::viewFullInvoice, this,
            [this] {
                // The full invoice opens outside the app; a failure to open is only logged.
                if (!UrlOpener::open(QUrl(fullInvoiceAddress())))
                    DebugLog::error(QStringLiteral(" Could not launch"));
            });
    row->addWidget(card, 3);
    return body;
}

QWidget *ViewInvoiceDetails::viewVaraties()
{
    auto *panel = new QWidget;
    auto *col = new QVBoxLayout(panel);
    auto *scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The table shows m_state.rows; its taps open the line dialogs below.
    auto *table = new InvoiceLinesTable(m_state.rows, scroll);
    connect(table, &InvoiceLinesTable::quantityTapped, this, &ViewInvoiceDetails::showQuantityDetails);
    connect(table, &InvoiceLinesTable::taxesTapped, this, &ViewInvoiceDetails::showTaxDetails);
    connect(table, &InvoiceLinesTable::editTapped, this, &ViewInvoiceDetails::showEditQuantityDialog);
    connect(table, &InvoiceLinesTable::deleteTapped, this, &ViewInvoiceDetails::showDeleteConfirmationDialog);
    scroll->setWidget(table);
    col->addWidget(scroll, 3);
    col->addWidget(actionArea(), 2);
    return panel;
}

QPushButton *ViewInvoiceDetails::actionButton(const QString &name, const QString &text, const QString &action,
                                              char32_t glyph)
{
    // A glyph of 0 means no icon, as for the Close Order and driver buttons.
    auto *b = new QPushButton(RecordText::onButton(text));
    if (glyph) {
        b->setIcon(GlyphIcon::icon(glyph, QColor(0x42, 0x42, 0x42)));
        b->setIconSize(QSize(24, 24));
    }
    b->setObjectName(name);
    b->setMinimumHeight(40);
    b->setProperty("action", action);
    // A button built while its action is pending starts disabled, so a rebuilt body keeps it off
    // until the request ends.
    b->setEnabled(!m_pending.contains(action));
    return b;
}

QWidget *ViewInvoiceDetails::actionArea()
{
    const auto offers = m_state.offers(m_context.accountLevel);
    auto *area = new QWidget;
    auto *col = new QVBoxLayout(area);
    auto *first = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    // Stretches on both sides centre each row: the first holds the driver section, warehouse note,
    // Confirm and Send to Warehouse, the second Pick Sheet, Payment and Close Order.
    first->addStretch(1);
    second->addStretch(1);
    if (offers.driverSection)
        first->addWidget(driverSection());
    if (offers.warehouseNote) {
        auto *note = new QLabel(QStringLiteral("This Invoice is Successfully sent to the Warehouse!. No Action is "
                                               "required from sale side."));
        note->setObjectName(QStringLiteral("warehouseNote"));
        first->addWidget(note);
    }
    if (offers.confirm) {
        // Confirm and Send to Warehouse share the "status" action, so a request from either
        // disables both.
        auto *b = actionButton(QStringLiteral("confirmButton"), QStringLiteral("Confirm"), QStringLiteral("status"), 0xF00C);
        // Posts the status text "2"; Send to Warehouse below posts "6".
        connect(b, &QPushButton::clicked, this, [this] { postStatus(QStringLiteral("2")); });
        first->addWidget(b);
    }
    if (offers.sendToWarehouse) {
        auto *b = actionButton(QStringLiteral("sendToWarehouseButton"), QStringLiteral("Send to Warehouse"),
                               QStringLiteral("status"), 0xF494);
        connect(b, &QPushButton::clicked, this, [this] { postStatus(QStringLiteral("6")); });
        first->addWidget(b);
    }
    if (offers.pickSheet) {
        auto *b = actionButton(QStringLiteral("pickSheetButton"), QStringLiteral("Pick Sheet"), QStringLiteral("pick"), 0xF02F);
        connect(b, &QPushButton::clicked, this, &ViewInvoiceDetails::openPickSheet);
        second->addWidget(b);
    }
    if (offers.payment) {
        // Payment and Close Order appear together under the one payment offer.
        auto *pay = actionButton(QStringLiteral("paymentButton"), QStringLiteral("Payment"), QStringLiteral("payment"), 0xF51E); // coins
        connect(pay, &QPushButton::clicked, this, &ViewInvoiceDetails::openPayments);
        second->addWidget(pay);
        auto *close = actionButton(QStringLiteral("closeOrderButton"), QStringLiteral("Close Order"), QStringLiteral("close"));
        connect(close, &QPushButton::clicked, this, &ViewInvoiceDetails::closeOrder);
        second->addWidget(close);
    }
    first->addStretch(1);
    second->addStretch(1);
    col->addLayout(first);
    col->addLayout(second);
    col->addStretch(1);
    return area;
}

QWidget *ViewInvoiceDetails::driverSection()
{
    auto *section = new QWidget;
    section->setMaximumWidth(900);
    auto *row = new QHBoxLayout(section);
    // A driver id of "0" shows an Assign Driver button; any other id shows the driver's name, cut
    // to two lines, with a Change button.
    if (m_state.driverId == QLatin1String("0")) {
        auto *b = actionButton(QStringLiteral("assignDriverButton"), QStringLiteral("Assign Driver"), QStringLiteral("driver"));
        connect(b, &QPushButton::clicked, this, &ViewInvoiceDetails::assignDriver);
        row->addWidget(b);
    } else {
        auto *card = new ElidingLabel(QStringLiteral("Driver Assigned\n") + m_state.driverName, section);
        card->setMaximumLines(2);
        card->setObjectName(QStringLiteral("driverCard"));
        row->addWidget(card);
        auto *change = actionButton(QStringLiteral("changeDriverButton"), QStringLiteral("Change"), QStringLiteral("driver"));
        connect(change, &QPushButton::clicked, this, &ViewInvoiceDetails::assignDriver);
        row->addWidget(change);
    }
    return section;
}

void ViewInvoiceDetails::setPending(const QString &action, bool on)
{
    if (on)
        m_pending.insert(action);
    else
        m_pending.remove(action);
    // Every child button with the same action is updated, so both status buttons turn off or on
    // together.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->property("action").toString() == action)
            b->setEnabled(!on);
}

void ViewInvoiceDetails::postStatus(const QString &status)
{
    // A second click while a status request is out does nothing.
    if (m_pending.contains(QStringLiteral("status")))
        return;
    setPending(QStringLiteral("status"), true);
    const FormFields fields = {{QStringLiteral("userNum"), m_context.userNum},
                               {QStringLiteral("accNum"), m_context.accNum},
                               {QStringLiteral("token"), m_context.token},
                               {QStringLiteral("invID_SID"), m_invId},
                               {QStringLiteral("udid"), ApiClient::udid()},
                               {QStringLiteral("status"), status}};
    ApiClient::post(QStringLiteral("invoices/updateInvoiceStatus.php"), fields, this, [this](const ApiReply &r) {
        // On failure the reason is logged only when no reply arrived or it was not JSON, and the
        // status buttons are enabled again.
        if (!r.succeeded()) {
            if (!r.arrived() || !r.isJson)
                DebugLog::error(QStringLiteral(" ") + r.describeFailure());
            setPending(QStringLiteral("status"), false);
            return;
        }
        // On success the action is only removed from the set, without enabling buttons: reload
        // builds new ones, created enabled.
        m_pending.remove(QStringLiteral("status"));
        InvoiceAlert::announce(QStringLiteral("Invoice ID: ") + m_invId
                               + QStringLiteral(" has been sent to the Warehouse. \n Sent by ") + m_context.userName);
        reload();
    });
}

void ViewInvoiceDetails::closeOrder()
{
    if (m_pending.contains(QStringLiteral("close")))
        return;
    setPending(QStringLiteral("close"), true);
    const FormFields fields = {{QStringLiteral("userNum"), m_context.userNum},
                               {QStringLiteral("accNum"), m_context.accNum},
                               {QStringLiteral("token"), m_context.token},
                               {QStringLiteral("invID_SID"), m_invId},
                               {QStringLiteral("udid"), ApiClient::udid()}};
    ApiClient::post(QStringLiteral("invoices/closeinvoice.php"), fields, this, [this](const ApiReply &r) {
        if (r.succeeded()) {
            m_pending.remove(QStringLiteral("close"));
            reload();
            return;
        }
        // A reply that arrived with HTTP 200 but did not succeed shows a message in the bottom
        // bar; one that never arrived is logged.
        if (r.isHttp200())
            BottomBar::show(this, QStringLiteral("Unable to Close Invoice, Possible reason: Balance is due"));
        else if (!r.arrived())
            DebugLog::error(QStringLiteral(" ") + r.describeFailure());
        setPending(QStringLiteral("close"), false);
    });
}

void ViewInvoiceDetails::openPayments()
{
    if (m_pending.contains(QStringLiteral("payment")))
        return;
    setPending(QStringLiteral("payment"), true);
    // The dialog's closing callback clears the pending payment through a guarded pointer, so a
    // callback after this screen is deleted does nothing.
    InvoiceDailogs::openPayments(size(), this, m_state.balance, m_invId, m_context.accNum, m_context.userNum,
                                 m_context.userName, m_context.token,
                                 [self = QPointer<ViewInvoiceDetails>(this)] {
                                     if (self)
                                         self->setPending(QStringLiteral("payment"), false);
                                 });
}

void ViewInvoiceDetails::openPickSheet()
{
    if (m_pending.contains(QStringLiteral("pick")))
        return;
    setPending(QStringLiteral("pick"), true);
    PicksheetpoxClass::OpenPickSheetPox(this, size(), m_state.lines, m_context.accNum, m_context.userNum,
                                        m_context.token, m_invId, m_context.accName, m_state.invData,
                                        [this](bool withResult) {
                                            // Closing the pick sheet clears its pending state; the
                                            // invoice is fetched again only when withResult is
                                            // true.
                                            setPending(QStringLiteral("pick"), false);
                                            if (withResult)
                                                reload();
                                        });
}

void ViewInvoiceDetails::openImages()
{
    // Pushes the images screen only when a navigator is found for this screen.
    if (auto *nav = Navigator::of(this))
        nav->push(new ImageViewScreen(m_context.accNum, m_invId, ApiClient::udid(), m_context.userNum, m_context.token));
}

QString ViewInvoiceDetails::fullInvoiceAddress() const
{
    // Both values are percent-encoded, so an id "a b" is sent as "a%20b" in the address
    // base?accNum=…&i=….
    auto enc = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return services().settings().invoiceViewUrl + QStringLiteral("?accNum=") + enc(m_context.accNum)
           + QStringLiteral("&i=") + enc(m_invId);
}

void ViewInvoiceDetails::showEditQuantityDialog(const QJsonObject &line)
{
    auto *dialog = new EditQuantityDialog(line, m_context);
    // A saved quantity asks for a reload, which refetches the rows and sums.
    connect(dialog, &EditQuantityDialog::reloadRequested, this, &ViewInvoiceDetails::reload);
    dialog->open(this);
}

void ViewInvoiceDetails::showDeleteConfirmationDialog(const QJsonObject &line)
{
    auto *dialog = new DeleteItemDialog(line, m_context);
    // Deleting a line likewise reloads the invoice.
    connect(dialog, &DeleteItemDialog::reloadRequested, this, &ViewInvoiceDetails::reload);
    dialog->open(this);
}

void ViewInvoiceDetails::showQuantityDetails(const QJsonObject &line)
{
    (new LineQuantityDialog(line))->open(this);
}

void ViewInvoiceDetails::showTaxDetails(const QJsonObject &line)
{
    (new LineTaxDialog(line))->open(this);
}

void ViewInvoiceDetails::assignDriver()
{
    auto *dialog = new AssignDriverDialog(m_state.drivers, m_state.driverId, m_context, m_invId);
    // A chosen driver updates the current driver id at once; a finished assignment reloads the
    // invoice.
    connect(dialog, &AssignDriverDialog::driverChosen, this, &ViewInvoiceDetails::setCurrentDriverId);
    connect(dialog, &AssignDriverDialog::assigned, this, &ViewInvoiceDetails::reload);
    dialog->open(this);
}
