/*
 * The invoices home page: seven status tabs, each listing invoices of one status, and "Add
 * Invoice", which opens a customer selector. Picking a customer posts `createInvoice.php`, closes
 * the selector and pushes the add-products page of the new invoice. The customer lists are read
 * from the local box; a counter makes the latest read win, and an open selector is refreshed when
 * the lists arrive.
 */
#include "InvoicesHomePage.h"

#include "AddInvoiceItems.h"
#include "InvoicePages.h"
#include "ApiClient.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "ListInvoices.h"
#include "Navigator.h"
#include "screens/macOs/customers_screen/AddNewCustomer.h"
#include "widgets/CustomerSelectorDialog.h"
#include "functions/BoxAccess.h"
#include "functions/CustomerLists.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

InvoicesHomePage::InvoicesHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Invoices"), parent), m_context(context)
{
    // Each title button is wired to its action here; refresh both reloads the customers and resets
    // the tabs.
    connect(addTitleButton(QStringLiteral("Add Invoice"), 0xF067), &QPushButton::clicked, this,
            &InvoicesHomePage::showCustomerSelector);
    connect(addRefreshButton(), &QToolButton::clicked, this, [this] {
        getInvoices();
        resetTabs();
    });
    struct Tab
    {
        const char *label;
        const char *status;
        char32_t glyph;
    };
    static const Tab tabs[] = {
        {"Open Invoices", "1", 0xF044},      // pen-to-square
        {"Confirmed Invoices", "2", 0xF00C}, // check
        {"In The Warehouse", "6", 0xF494},   // warehouse
        {"Ready For Driver", "7", 0xF46D},   // clipboard-list
        {"In Transit", "8", 0xF48B},         // truck-fast
        {"Delivered / Unpaid", "9", 0xF0D6}, // money-bill
        {"Completed", "3", 0xF560},          // check-double
    };
    // Each tab gets a factory that builds a `ListInvoices` for its status code; the copied
    // `status` keeps each tab's own code.
    for (const Tab &t : tabs) {
        const QString status = QString::fromLatin1(t.status);
        addTab(QString::fromLatin1(t.label), t.glyph, [this, status] { return new ListInvoices(m_context, status); });
    }
    // `getInvoices` reads only the box's customer lists, for the selector; the invoices themselves
    // load inside each tab.
    getInvoices();
}

void InvoicesHomePage::getInvoices()
{
    const QString box = QStringLiteral("DovrelantBox");
    BoxAccess::open(
        box, this,
        [this, box] {
            // Each read of the box takes a new number. For example, if read 1 is still making its
            // lists when read 2 starts, read 1's result arrives with 1 ≠ 2 and is dropped.
            const quint64 load = ++m_customersLoad;
            const auto customers = BoxAccess::value(box, QStringLiteral("customers"));
            // A missing entry or one that is not a list empties both lists at once, with no
            // asynchronous step.
            if (!customers || !customers->isList()) {
                setCustomers({});
                return;
            }
            CustomerLists::make(*customers, this, [this, load](CustomerLists::Lists made) {
                if (load == m_customersLoad) // a later load's lists win
                    setCustomers(std::move(made));
            });
        },
        {});
}

void InvoicesHomePage::setCustomers(CustomerLists::Lists lists)
{
    m_all = std::move(lists.full);
    m_shown = std::move(lists.shown);
    // A selector opened before the lists were made shows them now, searched
    // as the user has typed.
    if (m_selector) {
        const QString text = m_selector->searchField()->text();
        if (!text.isEmpty())
            m_shown = CustomerSelectorDialog::search(m_all, text);
        m_selector->showCustomers(m_shown);
    }
    // The signal fires for every load that lands, empty lists included.
    emit customersLoaded();
}

void InvoicesHomePage::showCustomerSelector()
{
    auto *dialog = new CustomerSelectorDialog(
        m_shown,
        [this](const QString &text) {
            // The search runs over all customers, disabled ones too.
            m_shown = CustomerSelectorDialog::search(m_all, text);
            return m_shown;
        },
        [this](const QJsonObject &customer, CustomerSelectorDialog *dlg) {
            // The reply may arrive after the dialog is gone; the guard lets `accept` run only
            // while it exists.
            QPointer<CustomerSelectorDialog> guard(dlg);
            addNewInvoice(m_context.accNum, m_context.userNum, m_context.userName, m_context.token,
                          JsonText::forField(customer, QStringLiteral("custId_SID")), [this, guard](const QVariantList &r) {
                              if (guard)
                                  guard->accept();
                              // A created invoice gives `[true, id, number]`; its id, at index 1,
                              // opens the add-products page.
                              if (!r.isEmpty() && r.first().toBool()) {
                                  if (Navigator *nav = Navigator::of(this))
                                      nav->push(InvoicePages::addProducts(m_context, r.value(1).toString()));
                              } else {
                                  DebugLog::write(QStringLiteral("Error"));
                              }
                          });
        },
        window());
    connect(dialog, &CustomerSelectorDialog::addCustomer, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->push(new AddNewCustomer(m_context));
    });
    m_selector = dialog;
    dialog->open(this);
}

void InvoicesHomePage::addNewInvoice(const QString &accNum, const QString &userNum, const QString &userName,
                                     const QString &token, const QString &custId, Created done)
{
    const FormFields fields = {{"userNum", userNum},         {"accNum", accNum}, {"token", token},
                               {"custId_SID", custId},       {"udid", ApiClient::udid()},
                               {"invType", "I"},             {"salerep", userName}};
    ApiClient::post(QStringLiteral("invoices/createInvoice.php"), fields, this, [done](const ApiReply &r) {
        // No arrival, or an HTTP 200 that is not JSON or lacks a boolean `status`, reports the
        // short `[false]` form. Any other reply goes on to the `succeeded` check.
        if (!r.arrived() || (r.isHttp200() && (!r.isJson || !r.hasBool(QStringLiteral("status"))))) {
            DebugLog::error(QStringLiteral(" ") + r.describeFailure());
            done({false});
            return;
        }
        // On success, the new invoice's id and number come from `newInvID` and `newInvNum`.
        if (r.succeeded())
            done({true, r.text(QStringLiteral("newInvID")), r.text(QStringLiteral("newInvNum"))});
        else
            done({false, QString(), QString()});
    });
}
