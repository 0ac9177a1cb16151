/*
 * Lists the invoices of one status as cards under a row of customer chips. The load reads the
 * customers from the local box for the chips, then posts `getInvoices.php` for the status and
 * parses the reply on a worker. The parse gives three parallel lists, where index i is the same
 * invoice in each: records, customer ids, and whether it has a card. Tapping a chip filters the
 * invoices to that customer, keeping their indexes into the full lists; only invoices whose status
 * has a look become cards, and tapping a card opens the picker or the details.
 */
#include "ListInvoices.h"
#include "PictureAddress.h"

#include "AddInvoiceItems.h"
#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "Navigator.h"
#include "OffThread.h"
#include "ScreenLoader.h"
#include "InvoicePages.h"
#include "ViewInvoiceDetails.h"
#include "functions/BoxAccess.h"
#include "widgets/CardList.h"
#include "widgets/ChipRow.h"

#include <QJsonArray>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// For example, a count of 3 gives [0, 1, 2]: every invoice shown, in order.
QList<int> allRows(qsizetype count)
{
    QList<int> rows(count);
    for (int i = 0; i < count; ++i)
        rows[i] = i;
    return rows;
}

constexpr char32_t receipt = 0xF543, calendar = 0xF133, money = 0xF0D6;
} // namespace

ListInvoices::Loaded ListInvoices::Loaded::of(const QJsonValue &list)
{
    Loaded l;
    const QJsonArray all = list.toArray();
    l.records.reserve(all.size());
    l.customers.reserve(all.size());
    l.carded.reserve(all.size());
    for (const QJsonValue &e : all) {
        const QJsonObject inv = e.toObject();
        l.records.append(inv);
        l.customers.append(JsonText::of(inv, QStringLiteral("custId_SID")));
        // `carded` records whether the status has a look, so the look is computed once for each
        // invoice, on the worker.
        l.carded.append(lookOf(JsonText::of(inv, QStringLiteral("invSystemStatus"))).has_value());
    }
    return l;
}

// Maps a status code to its label, glyph and colour. Only "1" sets `opensPicker`, and any other
// code gives no look, so that invoice has no card.
std::optional<ListInvoices::StatusLook> ListInvoices::lookOf(const QString &s)
{
    const QColor green(0x2e, 0x7d, 0x32), red(0xc6, 0x28, 0x28), amber(0xff, 0xa0, 0x00), grey(0x75, 0x75, 0x75);
    constexpr char32_t pending = 0xF252, doubleTick = 0xF560, warehouse = 0xF494, truck = 0xF0D1;
    if (s == QLatin1String("1"))
        return StatusLook{QStringLiteral("Invoice Open"), pending, green, true};
    if (s == QLatin1String("2"))
        return StatusLook{QStringLiteral("Invoice Closed"), doubleTick, red};
    if (s == QLatin1String("6") || s == QLatin1String("7"))
        return StatusLook{QStringLiteral("Warehouse"), warehouse, amber};
    if (s == QLatin1String("8"))
        return StatusLook{QStringLiteral("In-Truck"), truck, amber};
    if (s == QLatin1String("3") || s == QLatin1String("9"))
        return StatusLook{QStringLiteral("Delivered"), doubleTick, grey};
    return std::nullopt;
}

ListInvoices::ListInvoices(const AccountContext &context, const QString &status, QWidget *parent)
    : QWidget(parent), m_context(context), m_status(status)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The loader runs `getInvoices` as its load step and shows the page built by `ItemSingleView`.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getInvoices(done); }, [this] { return ItemSingleView(); },
                                this);
    layout->addWidget(m_loader);
}

void ListInvoices::getInvoices(std::function<void()> done)
{
    const QString box = QStringLiteral("DovrelantBox");
    BoxAccess::open(
        box, this,
        [this, box, done] {
            // Only the two members the chips need: the whole records as JSON cost more than the rest of the load.
            m_customerNames.clear();
            m_customerIds.clear();
            const auto customers = BoxAccess::value(box, QStringLiteral("customers"));
            if (customers && customers->isList()) {
                for (const vessa::BoxValue &c : customers->asList()) {
                    // Names and ids are appended together, so chip index i is customer i. A null
                    // or missing id becomes an empty string, which filters to the invoices whose
                    // `custId_SID` reads as empty.
                    m_customerNames.append(JsonText::of(BoxAccess::member(c, "name")));
                    const QJsonValue id = BoxAccess::member(c, "custId_SID");
                    m_customerIds.append(id.isNull() || id.isUndefined() ? QString() : JsonText::of(id));
                }
            }
            const FormFields fields = {{"userNum", m_context.userNum}, {"accNum", m_context.accNum},
                                       {"token", m_context.token},     {"action", "1"},
                                       {"udid", ApiClient::udid()},    {"type", m_status}};
            ApiClient::post(QStringLiteral("invoices/getInvoices.php"), fields, this, [this, done](const ApiReply &r) {
                const QJsonValue list = r.json.value(QStringLiteral("accData"));
                // Only a successful reply whose `accData` is an array replaces `m_all`; anything
                // else keeps the previous list.
                if (r.succeeded() && list.isArray()) {
                    // A list of hundreds of megabytes: its records, their
                    // customers and which have a card are read on a worker.
                    OffThread::run<Loaded>(this, [list] { return Loaded::of(list); },
                                           [this, done](Loaded &loaded) {
                                               m_all = std::move(loaded);
                                               m_shown = m_all.records;
                                               // A fresh load shows every invoice, and the chip
                                               // selection in `m_selected` is left as it was.
                                               m_shownAt = allRows(m_all.records.size());
                                               done();
                                           });
                    return;
                }
                // Logged cases: no arrival, an HTTP 200 that is not JSON, or a success whose
                // `accData` is not an array. `done` runs in every case, so the loader always
                // finishes.
                if (!r.arrived() || (r.isHttp200() && !r.isJson) || r.succeeded())
                    DebugLog::error(QStringLiteral(" ") + r.describeFailure());
                done();
            }, ApiClient::ReplySize::Big);
        },
        [done](const QString &) { done(); });
}

void ListInvoices::_onTapItem(int index)
{
    // The index is checked against the chip ids, since a chip that has no id cannot filter.
    if (index < 0 || index >= m_customerIds.size())
        return;
    m_selected = index;
    if (m_chips)
        m_chips->setSelected(index);
    const QString filter = m_customerIds.at(index);
    m_shown.clear();
    m_shownAt.clear();
    // For example, customers [A, B, A] and a tap on A give `m_shownAt` [0, 2], each an index into
    // `m_all`.
    for (int i = 0; i < m_all.customers.size(); ++i)
        if (m_all.customers.at(i) == filter) {
            m_shown.append(m_all.records.at(i));
            m_shownAt.append(i);
        }
    showCards();
}

QWidget *ListInvoices::ItemSingleView()
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_chips = new ChipRow(page);
    m_chips->setObjectName(QStringLiteral("customerChips"));
    m_chips->setLabels(m_customerNames);
    // The new chip row gets the earlier selection back, since the view can be built again after a
    // reload.
    m_chips->setSelected(m_selected);
    connect(m_chips, &ChipRow::tapped, this, &ListInvoices::_onTapItem);
    col->addWidget(m_chips);

    m_cards = new CardList(page);
    m_cards->setObjectName(QStringLiteral("invoiceCards"));
    connect(m_cards, &CardList::cardTapped, this, &ListInvoices::openCard);
    col->addWidget(m_cards, 1);
    // The view shows cards at once. `showCards` stops early while `m_cards` is still null, so it
    // can run before this page exists.
    showCards();
    return page;
}

void ListInvoices::showCards()
{
    // An invoice of a status without a look has no card; the ones after it keep theirs.
    m_cardInvoices.clear();
    // `m_cardInvoices` holds indexes into `m_shown`, not `m_all`. For example, `m_shownAt` [0, 2]
    // with `carded` [true, true, false] gives [0]. `value` returns false for an index out of
    // range.
    for (int i = 0; i < m_shownAt.size(); ++i)
        if (m_all.carded.value(m_shownAt.at(i)))
            m_cardInvoices.append(i);
    if (!m_cards)
        return;
    const QString pictures = services().settings().imageBase + QStringLiteral("CUSTOMERS/");
    // The lists are copied into the source, so cards already handed out keep their data while the
    // lists change.
    const QList<QJsonObject> shown = m_shown;
    const QList<int> rows = m_cardInvoices;
    m_cards->setSource(int(rows.size()), [shown, rows, pictures](int row) {
        const QJsonObject &inv = shown.at(rows.at(row));
        const auto text = [&inv](const char *key) { return JsonText::of(inv, QLatin1String(key)); };
        // Dereferencing has a value here, because `rows` holds only invoices marked as carded,
        // whose status has a look.
        const StatusLook look = *lookOf(text("invSystemStatus"));
        Card c;
        c.lead = Card::Lead::Picture;
        c.picture = PictureAddress::inFolder(pictures, QString(), text("custImg"));
        // The first letter of the customer name is the card's fallback when it has no picture.
        c.letter = text("custname").left(1);
        c.title = text("custname");
        c.lines = {{receipt, text("invoiceNum")}, {calendar, text("odate")}, {money, text("totalBal"), true}};
        c.markGlyph = look.glyph;
        c.markText = look.label;
        c.markColour = look.colour;
        return c;
    }, true);
}

QJsonObject ListInvoices::invoiceOfCard(int row) const
{
    // A row outside the cards gives an empty object, which `openCard` then ignores.
    return row >= 0 && row < m_cardInvoices.size() ? m_shown.value(m_cardInvoices[row]) : QJsonObject();
}

void ListInvoices::openCard(int row)
{
    const QJsonObject inv = invoiceOfCard(row);
    // Without a look, or with no `Navigator` above, nothing opens. Status "1" opens the picker;
    // every other carded status opens the details.
    const auto look = lookOf(JsonText::of(inv, QStringLiteral("invSystemStatus")));
    Navigator *nav = Navigator::of(this);
    if (!look || !nav)
        return;
    const QString id = JsonText::forField(inv, QStringLiteral("invID_SID"));
    if (look->opensPicker)
        nav->push(InvoicePages::addProducts(m_context, id));
    else
        nav->push(InvoicePages::details(m_context, id));
}
