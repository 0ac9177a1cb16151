/*
 * Lists purchase orders of one type as cards, with a row of vendor chips above them. A loader
 * reads the vendors from the main box and then asks the server for the orders. Tapping a chip
 * narrows the cards to that vendor's orders. Tapping a card pushes the page PurchaseOrderStatus
 * picks for that order.
 */
#include "ListPurchases.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "Navigator.h"
#include "PurchaseOrderRecord.h"
#include "PurchaseOrderStatus.h"
#include "ScreenLoader.h"
#include "functions/BoxAccess.h"
#include "widgets/CardList.h"
#include "widgets/ChipRow.h"

#include <QJsonArray>
#include <QVBoxLayout>

namespace {
// Glyph codes for the receipt, calendar and money lines of each card.
constexpr char32_t receipt = 0xF543, calendar = 0xF133, money = 0xF0D6;
} // namespace

ListPurchases::ListPurchases(const AccountContext &context, const QString &type, QWidget *parent)
    : QWidget(parent), m_context(context), m_type(type)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // getInvoices loads the vendors and orders; ItemSingleView builds the chips and cards from
    // them.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getInvoices(done); },
                                [this] { return ItemSingleView(); }, this);
    layout->addWidget(m_loader);
}

void ListPurchases::getInvoices(std::function<void()> done)
{
    const QString box = QStringLiteral("DovrelantBox");
    BoxAccess::open(
        box, this,
        [this, box, done] {
            // Read on a worker: the vendors' texts may be of any length.
            BoxAccess::getOffThread(box, QStringLiteral("vendorList"), this, [this, done](const std::optional<QJsonValue> &list) {
                // Without vendors (no reference data yet) there is nothing to ask for.
                if (!list || !list->isArray()) {
                    // Loading ends here without asking the server for orders.
                    done();
                    return;
                }
                m_vendors = JsonText::objectRows(list->toArray(), QStringLiteral("vendorList"));
                FormFields fields = ApiClient::sessionFields(m_context);
                fields.append({QStringLiteral("type"), m_type});
                ApiClient::post(QStringLiteral("purchases/getPurchases.php"), fields, this, [this, done](const ApiReply &r) {
                    const QJsonValue rows = r.json.value(QStringLiteral("accData"));
                    if (r.succeeded() && rows.isArray()) {
                        m_all = JsonText::objectRows(rows.toArray(), QStringLiteral("purchases/getPurchases.php"));
                        // Every order shows until a vendor chip is tapped.
                        m_shown = m_all;
                    } else {
                        // On failure m_all and m_shown are left as they were, and loading still
                        // ends.
                        DebugLog::error(QStringLiteral(" ") + (r.succeeded() ? QStringLiteral("accData is not a list")
                                                                            : r.describeFailure()));
                    }
                    done();
                }, ApiClient::ReplySize::Big);
            });
        },
        [done](const QString &error) {
            DebugLog::error(QStringLiteral(" opening DovrelantBox: ") + error);
            done();
        });
}

void ListPurchases::_onTapItem(int index)
{
    // An index outside the vendor list is ignored.
    if (index < 0 || index >= m_vendors.size())
        return;
    m_selected = index;
    if (m_chips)
        m_chips->setSelected(index);
    m_vendorId = JsonText::forField(m_vendors[index], QStringLiteral("vendorID_SID"));
    m_shown.clear();
    // Always filters from m_all, so tapping a second vendor does not narrow the first vendor's
    // list further.
    for (const QJsonObject &order : std::as_const(m_all))
        if (JsonText::of(order, PurchaseOrderRecord::vendorID) == m_vendorId)
            m_shown.append(order);
    showCards();
}

QWidget *ListPurchases::ItemSingleView()
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_chips = new ChipRow(page);
    m_chips->setObjectName(QStringLiteral("vendorChips"));
    QStringList names;
    names.reserve(m_vendors.size());
    for (const QJsonObject &v : std::as_const(m_vendors))
        names.append(JsonText::of(v, QStringLiteral("producer")));
    m_chips->setLabels(names);
    // No vendors means no chip is selected; otherwise the last chosen index is restored after a
    // reload.
    m_chips->setSelected(names.isEmpty() ? -1 : m_selected);
    connect(m_chips, &ChipRow::tapped, this, &ListPurchases::_onTapItem);
    col->addWidget(m_chips);

    m_cards = new CardList(page);
    m_cards->setObjectName(QStringLiteral("orderCards"));
    connect(m_cards, &CardList::cardTapped, this, &ListPurchases::openCard);
    col->addWidget(m_cards, 1);
    // Fills the cards right away from whatever m_shown holds.
    showCards();
    return page;
}

void ListPurchases::showCards()
{
    if (!m_cards)
        return;
    // A copy goes into the row lambda, so the cards keep a count and rows that agree even when
    // m_shown is replaced later.
    const QList<QJsonObject> shown = m_shown;
    m_cards->setSource(int(shown.size()), [shown](int row) {
        const QJsonObject &order = shown.at(row);
        const auto text = [&order](const QString &key) { return JsonText::of(order, key); };
        Card c;
        c.lead = Card::Lead::Letter;
        c.title = text(PurchaseOrderRecord::producer);
        // The lead letter is the producer's first character, or empty for an empty producer.
        c.letter = c.title.left(1);
        c.lines = {{receipt, QStringLiteral(" ") + text(PurchaseOrderRecord::poNum)},
                   {calendar, QStringLiteral(" ") + text(PurchaseOrderRecord::odate)},
                   {money, text(PurchaseOrderRecord::totalBal), true}};
        // The order's status text decides the card's marking.
        PurchaseOrderStatus::markCard(c, text(PurchaseOrderRecord::status));
        return c;
    });
}

void ListPurchases::openCard(int row)
{
    Navigator *nav = Navigator::of(this);
    // A tap is ignored when no Navigator is found for this widget or the row is outside m_shown.
    if (!nav || row < 0 || row >= m_shown.size())
        return;
    nav->push(PurchaseOrderStatus::pageFor(m_context, m_shown.at(row)));
}
