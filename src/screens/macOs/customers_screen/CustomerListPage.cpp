/*
 * Builds one customer list tab: a search field above a ScreenLoader whose load step reads this
 * status's records from the box and whose view step builds the card list. Loading fills m_loaded
 * with the records, plus parallel lists of phone texts and lower-case names. m_shown holds the
 * indexes the search selects into m_loaded, and every card and tapped row is resolved through it.
 * A tap on a card opens the details dialog; the route button on an enabled card pushes the route
 * assignment screen.
 */
#include "CustomerListPage.h"
#include "PictureAddress.h"

#include "AppServices.h"
#include "CustomerDetailsDialog.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "ListSearch.h"
#include "Navigator.h"
#include "OffThread.h"
#include "ScreenLoader.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/routes_screens/AssignRouteCustomer.h"
#include "widgets/CardList.h"
#include "widgets/SearchField.h"
#include "Theme.h"
#include "box_json.h"

#include <QJsonArray>
#include <QVBoxLayout>

namespace {
// Id of the route button on enabled cards; cardButton ignores every other id.
const QString routeButton = QStringLiteral("route");
} // namespace

// The image folder is the settings' image base with CUSTOMERS/ appended. The search field is wired
// to filterItems, which can run before any load; it then shows nothing, because the cards do not
// exist yet.
CustomerListPage::CustomerListPage(const AccountContext &ctx, Kind kind, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_kind(kind),
      m_imageFolder(services().settings().imageBase + QStringLiteral("CUSTOMERS/")),
      m_search(new SearchField(QStringLiteral("Search Customer Name or Phone Number")))
{
    setObjectName(kind == Kind::Enabled ? QStringLiteral("ListCustomers") : QStringLiteral("ListDisabledCustomers"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_search);
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getLoading(done); },
                                [this] { return showCards(); });
    column->addWidget(m_loader, 1);
    connect(m_loader, &ScreenLoader::loaded, this, &CustomerListPage::loaded);
    connect(m_search, &QLineEdit::textChanged, this, &CustomerListPage::filterItems);
}

QWidget *CustomerListPage::showCards()
{
    // Built only when the loader asks for the view. It is filled from m_shown right away, because
    // filterItems ran before m_cards existed and could not paint.
    m_cards = new CardList;
    m_cards->setObjectName(QStringLiteral("customerCards"));
    // Every card has the same lines, so one card's height stands for all:
    // a list of thousands is laid out without building each card.
    m_cards->setUniformItemSizes(true);
    connect(m_cards, &CardList::cardTapped, this,
            [this](int row) { OpenPaxDialog(shownRecord(row), window()->size()); });
    connect(m_cards, &CardList::buttonTapped, this, &CustomerListPage::cardButton);
    ShowInvoices();
    return m_cards;
}

void CustomerListPage::getLoading(std::function<void()> done)
{
    // m_loaded is cleared but m_shown is not. cardAt and shownRecord bound-check every index
    // against m_loaded, so old entries give empty cards or records instead of reading past the
    // end.
    m_loaded.clear();
    const QString box = QStringLiteral("DovrelantBox");
    // Enabled keeps records whose custStatus text is "1", Disabled those whose text is "2". A
    // missing status, or one not stored as text, matches neither.
    const QLatin1StringView status = m_kind == Kind::Enabled ? QLatin1StringView("1") : QLatin1StringView("2");
    BoxAccess::open(
        box, this,
        [this, box, status, done] {
            // Nothing downloaded yet: no list, no cards. The records of the
            // status and what the search looks at are read on a worker: the
            // list may hold a hundred thousand customers.
            struct Loaded
            {
                std::vector<vessa::BoxValue> records;
                QStringList phones, namesLower;
            };
            OffThread::run<Loaded>(
                this,
                [all = BoxAccess::value(box, QStringLiteral("customers")), status] {
                    Loaded l;
                    // A missing value, or one that is not a list, leaves the result empty; entries
                    // that are not maps are skipped.
                    if (all && all->isList()) {
                        for (const vessa::BoxValue &c : all->asList()) {
                            if (!c.isMap())
                                continue;
                            const vessa::BoxValue *s = c.asMap().find("custStatus");
                            if (s && s->isText()
                                && s->asText() == std::string_view(status.data(), std::size_t(status.size())))
                                l.records.push_back(c);
                        }
                    }
                    // phones and namesLower are built in the same order as records, so index i of
                    // each list describes the same customer; search depends on that.
                    l.phones.reserve(qsizetype(l.records.size()));
                    l.namesLower.reserve(qsizetype(l.records.size()));
                    for (const vessa::BoxValue &c : l.records) {
                        l.phones.append(JsonText::of(BoxAccess::member(c, "phone")));
                        l.namesLower.append(JsonText::of(BoxAccess::member(c, "name")).toLower());
                    }
                    return l;
                },
                [this, done](Loaded &l) {
                    // After the lists are moved in, the current search text is applied again, so a
                    // query typed during the load takes effect before done is called.
                    m_loaded = std::move(l.records);
                    m_phones = std::move(l.phones);
                    m_namesLower = std::move(l.namesLower);
                    filterItems(m_search->text());
                    done();
                });
        },
        [done](const QString &error) {
            // A failed open is logged and still calls done, leaving the list empty.
            DebugLog::error(error);
            done();
        });
}

QJsonObject CustomerListPage::shownRecord(int row) const
{
    // Gives an empty object for a row outside m_shown or an index past m_loaded. The record
    // becomes JSON only here, when it is asked for.
    const int at = m_shown.value(row, -1);
    if (at < 0 || std::size_t(at) >= m_loaded.size())
        return QJsonObject();
    return vessax::toJson(m_loaded[std::size_t(at)]).toObject();
}

QList<int> CustomerListPage::search(const QStringList &phones, const QStringList &namesLower, const QString &text)
{
    // The number of candidates is the length of phones, and namesLower is read at the same
    // indexes.
    return ListSearch::filterIndexes(
        int(phones.size()), text, [&](int i) { return phones.at(i); }, [&](int i) { return namesLower.at(i); });
}

void CustomerListPage::filterItems(const QString &text)
{
    m_shown = search(m_phones, m_namesLower, text);
    ShowInvoices();
}

void CustomerListPage::ShowInvoices()
{
    // Does nothing until the cards exist. Otherwise it gives the card list a count and a row
    // callback, so each card is built only when it is asked for.
    if (m_cards)
        m_cards->setSource(int(m_shown.size()), [this](int row) { return cardAt(row); }, true);
}

Card CustomerListPage::cardAt(int row) const
{
    const int at = m_shown.value(row, -1);
    const vessa::BoxValue none;
    // An out-of-range row reads from a default-constructed value instead of indexing past
    // m_loaded.
    const vessa::BoxValue &c = at >= 0 && std::size_t(at) < m_loaded.size() ? m_loaded[std::size_t(at)] : none;
    // Only the members the card shows: a whole record turned into JSON at
    // every paint costs what its longest text does.
    const auto text = [&c](const char *key) { return JsonText::of(BoxAccess::member(c, key)); };
    Card card;
    card.lead = Card::Lead::Picture;
    card.title = text("name");
    // A missing or failed picture leaves the circle empty, as in the details dialog.
    card.leadColour = QColor(0xee, 0xee, 0xee);
    card.picture = PictureAddress::inFolder(m_imageFolder, QString(), text("custImg"));
    card.lines = {{0xF1AD, text("addr")}, {0xF3C5, text("city")}, {0xF007, text("custType"), true}};
    // Enabled cards carry the route button with id routeButton. Disabled cards carry no button,
    // only a dot in Theme::alert.
    if (m_kind == Kind::Enabled)
        card.buttons = {{routeButton, 0xF4D7, QString(), QStringLiteral("Assign Customer Route"), Theme::link}};
    else
        card.dot = Theme::alert;
    return card;
}

void CustomerListPage::cardButton(int row, const QString &id)
{
    if (id != routeButton)
        return;
    // Pushes the route assignment screen for the row's custId_SID; with no navigator above this
    // page, nothing happens.
    if (Navigator *nav = Navigator::of(this))
        nav->push(new AssignRouteCustomer(m_ctx, JsonText::forField(shownRecord(row), QStringLiteral("custId_SID"))));
}

OverlayDialog *CustomerListPage::OpenPaxDialog(const QJsonObject &record, const QSize &windowSize)
{
    // The enabled flag comes from this page's kind, so the dialog matches the list it was opened
    // from.
    return CustomerDetailsDialog::open(this, m_ctx, record, windowSize, m_kind == Kind::Enabled);
}
