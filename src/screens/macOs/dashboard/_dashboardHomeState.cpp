/*
 * Fills the dashboard state in one chained load. downloadData runs the reference-data sync; on the
 * next event-loop turn readBox opens the main box and reads the figures and customers; then
 * fetchOrders posts the open-order and purchase-order requests side by side. A load's done
 * callback runs after both order replies and, when customers were read, after their lists are
 * built as well. Failed or malformed replies are logged and leave earlier values in place.
 * addNewInvoice stands apart from the load and reports its outcome as a variant list.
 */
#include "_dashboardHomeState.h"

#include "ApiClient.h"
#include "DashboardLayout.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "SYNC/downloadDataClass.h"
#include "functions/BoxAccess.h"
#include "functions/CustomerLists.h"
#include "widgets/CustomerSelectorDialog.h"

#include <QJsonObject>
#include <QTimer>
#include <memory>

namespace {
const QString mainBox = QStringLiteral("DovrelantBox");

FormFields withUdid(const AccountContext &c, FormFields tail)
{
    // Every request starts with userNum, accNum and token from the context, followed by the call's
    // own fields in tail.
    FormFields f = {{QStringLiteral("userNum"), c.userNum}, {QStringLiteral("accNum"), c.accNum},
                    {QStringLiteral("token"), c.token}};
    return f + tail;
}

// The reply failed in a way that counts as an exception (no reply, not
// JSON, a status that is not a boolean), as opposed to a refusal.
bool isException(const ApiReply &r)
{
    // Example: no reply is an exception, and so is HTTP 200 with a non-JSON body or with a string
    // status. A non-200 reply that did arrive is a refusal, not an exception.
    return !r.arrived() || (r.isHttp200() && (!r.isJson || !r.json.value(QStringLiteral("status")).isBool()));
}
} // namespace

_dashboardHomeState::_dashboardHomeState(const AccountContext &c, QObject *parent) : QObject(parent), context(c) {}

void _dashboardHomeState::downloadData(std::function<void()> done)
{
    // The sync's success flag and outcome are ignored; the box is read either way, so a failed
    // download still ends the load.
    downloadDataClass().downloadDataFromServer(context.accNum, context.userNum, context.token, this,
                                               [this, done](bool, SyncOutcome) {
                                                   // Storing a big download took this turn; reading
                                                   // the box back takes the next.
                                                   QTimer::singleShot(0, this, [this, done] { readBox(done); });
                                               });
}

void _dashboardHomeState::readBox(std::function<void()> done)
{
    BoxAccess::open(
        mainBox, this,
        [this, done] {
            const auto customers = BoxAccess::value(mainBox, QStringLiteral("customers"));
            const auto vendors = BoxAccess::listLength(mainBox, QStringLiteral("vendorList"));
            const auto products = BoxAccess::listLength(mainBox, QStringLiteral("varieties"));
            // Nothing downloaded yet (the boxes were just emptied, or the download
            // failed on an empty box): keep the figures we have, but still ask
            // for the orders, so a failure does not pass for an empty account.
            if (!customers || !customers->isList() || !vendors || !products) {
                // Without a customer list or either count, the figures keep their earlier values,
                // but the orders are still fetched and done runs after them.
                fetchOrders(done);
                return;
            }
            // The customers become JSON on a worker while the orders are
            // asked for, and the load waits for both.
            struct Wait
            {
                // Set once the customer lists are built.
                bool made = false;
                // Holds done when both order replies come back before the lists are ready.
                std::function<void()> then;
            };
            // Shared by the list callback and whenMade, so whichever of the two finishes last runs
            // done.
            auto lists = std::make_shared<Wait>();
            // Each load takes a new number. Lists from load 1 that finish after load 2 has started
            // are dropped, so the newest load's lists win.
            const quint64 load = ++m_customersLoad;
            CustomerLists::make(*customers, this, [this, lists, load](CustomerLists::Lists made) {
                if (load == m_customersLoad) { // a later load's lists win
                    fullCustomers = std::move(made.full);
                    shownCustomers = std::move(made.shown);
                }
                // Marked made even for a stale load, so that load's own done still runs.
                lists->made = true;
                if (lists->then)
                    lists->then();
            });
            // Used as the orders' done: it calls done at once if the lists are ready, otherwise it
            // parks done in then for the list callback.
            const auto whenMade = [lists, done] {
                if (lists->made)
                    done();
                else
                    lists->then = done;
            };
            // A missing salesCount or PendingPayCount is read as a null QJsonValue instead of
            // failing.
            totalSales = JsonText::of(BoxAccess::get(mainBox, QStringLiteral("salesCount")).value_or(QJsonValue()));
            totalDue = JsonText::of(BoxAccess::get(mainBox, QStringLiteral("PendingPayCount")).value_or(QJsonValue()));
            // The counts are written before the orders are fetched; the views read them only after
            // done.
            vendorCount = QString::number(*vendors);
            productCount = QString::number(*products);
            fetchOrders(whenMade);
        },
        [done](const QString &error) {
            // A box that will not open is logged and the load still completes, without fetching
            // any orders.
            DebugLog::error(QStringLiteral("dashboard: ") + error);
            done();
        });
}

void _dashboardHomeState::fetchOrders(std::function<void()> done)
{
    // The counter starts at 2, one per request. Each reply decrements it, so only the second reply
    // to arrive runs done, and only once.
    auto waiting = std::make_shared<int>(2);
    const auto answered = [waiting, done] {
        if (--*waiting == 0)
            done();
    };
    fetchOpenOrders(answered);
    fetchPurchaseOrders(answered);
}

void _dashboardHomeState::fetchOpenOrders(std::function<void()> next)
{
    const FormFields fields = withUdid(context, {{QStringLiteral("action"), QStringLiteral("1")},
                                                 {QStringLiteral("udid"), ApiClient::udid()}});
    ApiClient::post(QStringLiteral("invoices/getOpenOrders.php"), fields, this, [this, next](const ApiReply &r) {
        // Only a successful reply whose accData is an array replaces openOrderCount and
        // openOrders.
        if (r.succeeded() && r.json.value(QStringLiteral("accData")).isArray()) {
            const QJsonArray rows = JsonText::objectArray(r.json.value(QStringLiteral("accData")).toArray(), r.script);
            // The count covers every row, even for warehouse accounts, whose list keeps only rows
            // with invSystemStatus "2".
            openOrderCount = QString::number(rows.size());
            if (DashboardLayout::isWarehouse(context.accountLevel)) {
                QJsonArray confirmed;
                for (const QJsonValue &row : rows)
                    if (JsonText::of(row.toObject(), QStringLiteral("invSystemStatus")) == QLatin1String("2"))
                        confirmed.append(row);
                openOrders = confirmed;
            } else {
                openOrders = rows;
            }
        } else if (isException(r) || r.succeeded()) {
            // Exceptions and malformed successes are logged; a plain refusal is silent and keeps
            // the old values.
            DebugLog::error(r.succeeded() ? QStringLiteral("invoices/getOpenOrders.php: accData is not a list")
                                          : r.describeFailure());
        }
        // Called on every path, so the shared counter always reaches zero.
        next();
    }, ApiClient::ReplySize::Big);
}

void _dashboardHomeState::fetchPurchaseOrders(std::function<void()> next)
{
    const FormFields fields = withUdid(context, {{QStringLiteral("udid"), ApiClient::udid()},
                                                 {QStringLiteral("type"), QStringLiteral("2")}});
    ApiClient::post(QStringLiteral("purchases/getPurchases.php"), fields, this, [this, next](const ApiReply &r) {
        if (r.succeeded() && r.json.value(QStringLiteral("accData")).isArray())
            purchaseOrders = JsonText::objectArray(r.json.value(QStringLiteral("accData")).toArray(), r.script);
        else if (isException(r) || r.succeeded())
            DebugLog::error(r.succeeded() ? QStringLiteral("purchases/getPurchases.php: accData is not a list")
                                          : r.describeFailure());
        // As with open orders, next runs whatever the reply, so the load cannot stall here.
        next();
    }, ApiClient::ReplySize::Big);
}

void _dashboardHomeState::searchCustomers(const QString &text)
{
    // Each search starts again from fullCustomers, so a shorter text widens the results again.
    shownCustomers = CustomerSelectorDialog::search(fullCustomers, text);
}

void _dashboardHomeState::addNewInvoice(const QString &accNum, const QString &userNum, const QString &userName,
                                        const QString &token, const QString &custId, InvoiceResult result)
{
    const FormFields fields = {{QStringLiteral("userNum"), userNum},   {QStringLiteral("accNum"), accNum},
                               {QStringLiteral("token"), token},       {QStringLiteral("custId_SID"), custId},
                               {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("invType"), QStringLiteral("I")},
                               {QStringLiteral("salerep"), userName}};
    // Three outcomes: an exception gives [false], success gives [true, newInvID, newInvNum], and a
    // refusal gives [false, "", ""].
    ApiClient::post(QStringLiteral("invoices/createInvoice.php"), fields, this, [result](const ApiReply &r) {
        if (isException(r)) {
            DebugLog::error(r.describeFailure());
            result({false});
        } else if (r.succeeded()) {
            result({true, r.text(QStringLiteral("newInvID")), r.text(QStringLiteral("newInvNum"))});
        } else {
            result({false, QString(), QString()});
        }
    });
}
