/*
 * Shows the account's routes as cards, filtered by the search text. ScreenLoader first runs
 * getLoading, which posts to the routes script and fills m_all and m_names, and only then runs the
 * builder that creates the card list. filterItems turns the search text into m_shown, the indexes
 * into m_all, and ShowInvoices points the cards at those rows; cardAt reads each shown route when
 * its card is drawn.
 */
#include "ListRoutes.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "ListSearch.h"
#include "ScreenLoader.h"
#include "widgets/CardList.h"
#include "widgets/SearchField.h"

#include <QJsonArray>
#include <QVBoxLayout>

ListRoutes::ListRoutes(const AccountContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_search(new SearchField(QStringLiteral("Search Route")))
{
    setObjectName(QStringLiteral("ListRoutes"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_search);
    // The first function fetches, and the second builds the cards once the fetch has called done;
    // m_shown is already filled by then.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getLoading(done); },
                                [this] {
                                    m_cards = new CardList;
                                    m_cards->setObjectName(QStringLiteral("routeCards"));
                                    m_cards->setUniformItemSizes(true); // every card has the same lines
                                    ShowInvoices();
                                    return m_cards;
                                });
    column->addWidget(m_loader, 1);
    connect(m_loader, &ScreenLoader::loaded, this, &ListRoutes::loaded);
    connect(m_search, &QLineEdit::textChanged, this, &ListRoutes::filterItems);
}

void ListRoutes::getLoading(std::function<void()> done)
{
    // Clearing first means a reload replaces the routes instead of adding to them.
    m_all.clear();
    m_names.clear();
    // custId_SID "0" is sent, so the request is not tied to one customer.
    FormFields fields = {{QStringLiteral("userNum"), m_ctx.userNum},
                         {QStringLiteral("accNum"), m_ctx.accNum},
                         {QStringLiteral("token"), m_ctx.token},
                         {QStringLiteral("action"), QStringLiteral("1")},
                         {QStringLiteral("udid"), ApiClient::udid()},
                         {QStringLiteral("custId_SID"), QStringLiteral("0")}};
    ApiClient::post(QStringLiteral("routes/getRoutes.php"), fields, this, [this, done](const ApiReply &reply) {
        const QJsonValue routes = reply.json.value(QStringLiteral("accData"));
        if (reply.succeeded() && routes.isArray()) {
            m_all = JsonText::objectRows(routes.toArray(), QStringLiteral("routes/getRoutes.php accData"));
            for (const QJsonObject &r : std::as_const(m_all))
                m_names.append(JsonText::of(r, QStringLiteral("RouteName")));
        } else {
            // A failed or malformed reply leaves the list empty, but the filter and done still
            // run, so the loader still finishes and shows no cards.
            DebugLog::error(reply.succeeded() ? QStringLiteral("routes/getRoutes.php: accData is not a list")
                                              : reply.describeFailure());
        }
        // The filter runs before done, so the builder sees an up-to-date m_shown.
        filterItems(m_search->text());
        done();
    });
}

void ListRoutes::filterItems(const QString &text)
{
    // Both cases match the name: a numeric text as typed, any other in any case.
    m_shown = ListSearch::filterIndexes(
        int(m_names.size()), text, [this](int i) { return m_names.at(i); },
        [this](int i) { return m_names.at(i).toLower(); });
    ShowInvoices();
}

void ListRoutes::ShowInvoices()
{
    // Before the cards exist, filtering only updates m_shown.
    if (m_cards)
        m_cards->setSource(int(m_shown.size()), [this](int row) { return cardAt(row); });
}

Card ListRoutes::cardAt(int row) const
{
    // A row past the end maps to index −1 and gives an empty object, so the card shows empty
    // texts.
    const QJsonObject r = shownRoute(row);
    Card card;
    card.title = JsonText::of(r, QStringLiteral("RouteName"));
    card.lines = {{0xF64F, JsonText::of(r, QStringLiteral("RouteCity"))},
                  {0xF1AD, JsonText::of(r, QStringLiteral("RouteState"))}};
    return card;
}
