/*
 * Builds the purchase-orders home: a title button that opens the vendor selector, a refresh
 * button, and one tab per status whose list widget comes from a factory. The vendor list is read
 * from the main box at start and on refresh and is handed to each selector. A tap in a selector
 * calls create, which posts the new order through addNewPO and, on success, pushes the picker for
 * the returned id. The page keeps the chosen currency so the next selector starts with it, and
 * m_selector remembers the latest selector so a reply can close the one that started it.
 */
#include "PurchaseHomePage.h"

#include "AddPurchaseItemsActivity.h"
#include "PurchasePages.h"
#include "ApiClient.h"
#include "DebugLog.h"
#include "widgets/GlyphIcon.h"
#include "JsonText.h"
#include "ListPurchases.h"
#include "Navigator.h"
#include "PurchaseOrderStatus.h"
#include "VendorSelectorDialog.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/vendor_screen/addNewVendor.h"

#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

PurchaseHomePage::PurchaseHomePage(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Purchase Orders"), parent), m_context(context)
{
    connect(addTitleButton(QStringLiteral("New Purchase Order"), 0xF067), &QPushButton::clicked, this,
            &PurchaseHomePage::showVendorSelector);
    // The vendor read is asynchronous, so resetTabs runs before the new list has arrived.
    connect(addRefreshButton(), &QToolButton::clicked, this, [this] {
        getPurchases();
        resetTabs();
    });
    setTabIconsAboveTitles();
    for (const auto &status : PurchaseOrderStatus::all()) {
        // The factory captures the status code by value, so each tab's ListPurchases gets its own
        // code after the loop variable is gone.
        addTab(status.tabTitle, [this, code = status.code] { return new ListPurchases(m_context, code); });
        // The icon goes to the tab just added, the last index of the bar.
        tabBar()->setTabIcon(tabBar()->count() - 1, GlyphIcon::icon(status.tabGlyph, QColor(0x42, 0x42, 0x42)));
    }
    getPurchases();
}

void PurchaseHomePage::getPurchases()
{
    const QString box = QStringLiteral("DovrelantBox");
    BoxAccess::open(
        box, this,
        [this, box] {
            // Without a list (no reference data yet) the selector lists no
            // vendor. Read on a worker: the vendors' texts may be of any length.
            BoxAccess::getOffThread(box, QStringLiteral("vendorList"), this, [this](const std::optional<QJsonValue> &list) {
                // A missing value, or one that is not an array, gives an empty array;
                // vendorsLoaded is emitted in either case.
                m_vendors = list.value_or(QJsonValue()).toArray();
                emit vendorsLoaded();
            });
        },
        [](const QString &error) { DebugLog::error(QStringLiteral(" opening DovrelantBox: ") + error); });
}

void PurchaseHomePage::showVendorSelector()
{
    // The selector keeps its own copy of the vendors as they are now, so a later read reaches only
    // selectors opened afterwards.
    auto *dialog = new VendorSelectorDialog(
        m_vendors, m_currency, [this](const QJsonObject &vendor, const QString &poNum) { create(vendor, poNum); },
        window());
    // The code is stored as soon as it is chosen, so it outlives a selector that is cancelled.
    connect(dialog, &VendorSelectorDialog::currencyChosen, this, [this](const QString &code) { m_currency = code; });
    connect(dialog, &VendorSelectorDialog::addVendorPressed, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->push(new addNewVendor(m_context));
    });
    m_selector = dialog;
    dialog->open(this);
}

void PurchaseHomePage::create(const QJsonObject &vendor, const QString &poNum)
{
    // Keeps the last number sent, even when the creation then fails.
    m_poNum = poNum;
    const QString vendorID = JsonText::forField(vendor, QStringLiteral("vendorID_SID"));
    // The selector that started this order; one opened later is never touched by its reply.
    const QPointer<VendorSelectorDialog> origin = m_selector;
    addNewPO(m_context.accNum, m_context.userNum, m_context.userName, m_context.token,
             JsonText::of(vendor, QStringLiteral("producer")), vendorID, poNum, m_currency,
             [this, vendorID, origin](bool ok, const QString &id) {
                 // A selector closed while the order was being made is left
                 // alone; the order exists all the same.
                 if (origin && !origin->isClosing())
                     origin->accept();
                 // On failure the selector has still been closed and nothing is pushed; addNewPO
                 // logged any reason that arrived.
                 if (!ok)
                     return;
                 // When Navigator::of finds none, the order exists but nothing opens.
                 if (Navigator *nav = Navigator::of(this))
                     nav->push(PurchasePages::picker(m_context, id, vendorID));
             });
}

void PurchaseHomePage::addNewPO(const QString &accNum, const QString &userNum, const QString &userName,
                                const QString &token, const QString &producer, const QString &vendorID,
                                const QString &poNum, const QString &currency, Created done)
{
    // invType is always "I", porep carries the user's name, and udid comes from ApiClient.
    const FormFields fields = {{"userNum", userNum},   {"accNum", accNum},     {"token", token},
                               {"udid", ApiClient::udid()}, {"vendorID", vendorID}, {"poNum", poNum},
                               {"producer", producer}, {"currency", currency}, {"invType", "I"},
                               {"porep", userName}};
    ApiClient::post(QStringLiteral("purchases/createNewPo.php"), fields, this, [done](const ApiReply &reply) {
        // The raw body is written to the debug log whenever a reply arrived, success or not.
        if (reply.arrived())
            DebugLog::write(reply.http.text());
        const QJsonValue id = reply.json.value(QStringLiteral("newPoID"));
        // An order without an id cannot be opened.
        const bool hasId = (id.isString() && !id.toString().isEmpty()) || id.isDouble();
        if (reply.succeeded() && hasId) {
            done(true, JsonText::of(id));
            return;
        }
        // Only an arrived reply logs a reason: a success without an id logs the missing newPoID,
        // and any other failure logs its description. done(false) runs in every failing case.
        if (reply.arrived())
            DebugLog::error(QStringLiteral(" ")
                            + (reply.succeeded() ? QStringLiteral("purchases/createNewPo.php: no newPoID")
                                                 : reply.describeFailure()));
        done(false, QString());
    });
}
