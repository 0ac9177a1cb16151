/*
 * Shows every route as a card with a tick box and links or unlinks one driver or customer per tap.
 * The two scripts, the id field and the reply keys come from Scripts, so AssignDriverRoutes and
 * AssignRouteCustomer share this code. getDriversData reads the linked and all-route lists; a tap
 * posts a change through assignRoute, and after a successful change the whole list is read again.
 * m_toggling blocks repeat taps on a route until that new read has been shown.
 */
#include "RouteChecklist.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "ScreenLoader.h"
#include "widgets/CardList.h"
#include "widgets/GlyphIcon.h"
#include "Theme.h"

#include <QJsonArray>
#include <QVBoxLayout>

// The frame is pushed without the side rail and titled "Assign Routes".
RouteChecklist::RouteChecklist(const AccountContext &ctx, const QString &id, Scripts scripts, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Assign Routes"), Page::PushedWithoutRail, parent), m_ctx(ctx), m_id(id),
      m_scripts(std::move(scripts))
{
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getDriversData(done); },
                                [this] { return showChecklist(); });
    setBody(m_loader);
    connect(m_loader, &ScreenLoader::loaded, this, &RouteChecklist::loaded);
}

void RouteChecklist::getDriversData(std::function<void()> done)
{
    // Numbers each read, so a reply can tell whether a newer read has started since.
    const quint64 mine = ++m_reads;
    FormFields fields = {{QStringLiteral("userNum"), m_ctx.userNum},
                         {QStringLiteral("accNum"), m_ctx.accNum},
                         {QStringLiteral("token"), m_ctx.token},
                         {QStringLiteral("action"), QStringLiteral("1")},
                         {QStringLiteral("udid"), ApiClient::udid()},
                         {m_scripts.idField, m_id}};
    ApiClient::post(m_scripts.read, fields, this, [this, mine, done](const ApiReply &reply) {
        // A read overtaken by a newer one is dropped whole: its lists may be older.
        if (mine != m_reads)
            return;
        const QJsonValue linked = reply.json.value(m_scripts.linkedKey);
        const QJsonValue all = reply.json.value(m_scripts.allKey);
        // On failure the previous lists stay as they were, and done still lets the loader finish.
        if (!reply.succeeded() || !linked.isArray() || !all.isArray()) {
            DebugLog::error(reply.succeeded() ? m_scripts.read + QStringLiteral(": a route list is not a list")
                                              : reply.describeFailure());
            done();
            return;
        }
        m_linked.clear();
        // Only each linked row's routeID text is kept; the box check compares against these texts.
        for (const QJsonObject &r : JsonText::objectRows(linked.toArray(), m_scripts.read + u' ' + m_scripts.linkedKey))
            m_linked.append(JsonText::of(r, QStringLiteral("routeID")));
        m_all = JsonText::objectRows(all.toArray(), m_scripts.read + u' ' + m_scripts.allKey);
        done();
    });
}

bool RouteChecklist::checkRoute(const QString &routeID) const
{
    return m_linked.contains(routeID);
}

QWidget *RouteChecklist::showChecklist()
{
    m_cards = new CardList;
    m_cards->setObjectName(QStringLiteral("routeChecklist"));
    // The card count is fixed here; a reload builds a new list through this method.
    m_cards->setSource(int(m_all.size()), [this](int row) { return cardAt(row); });
    connect(m_cards, &CardList::buttonTapped, this, &RouteChecklist::tapped);
    return m_cards;
}

Card RouteChecklist::cardAt(int row) const
{
    const QJsonObject r = m_all.value(row);
    // Whether the box is ticked is decided when the card is drawn, from the latest read.
    const bool ticked = checkRoute(JsonText::of(r, QStringLiteral("routeID")));
    Card card;
    card.title = JsonText::of(r, QStringLiteral("RouteName"));
    card.lines = {{0xF64F, JsonText::of(r, QStringLiteral("RouteCity"))},
                  {0xF1AD, JsonText::of(r, QStringLiteral("RouteState"))}};
    // Ticked shows the solid check-square in the success colour; unticked shows the regular empty
    // square in the muted colour.
    card.buttons = {{tickButton, ticked ? char32_t(0xF14A) : GlyphIcon::regular(0xF0C8), QString(),
                     ticked ? QStringLiteral("On this route") : QStringLiteral("Not on this route"),
                     ticked ? Theme::success : Theme::iconMuted}};
    return card;
}

void RouteChecklist::tapped(int row, const QString &button)
{
    // Only the tick button acts; other buttons on the card are ignored.
    if (button != tickButton)
        return;
    const QString routeID = JsonText::forField(m_all.value(row), QStringLiteral("routeID"));
    // A second tap before the box shows the server's answer would send the
    // same change again.
    if (m_toggling.contains(routeID))
        return;
    // The box's new value decides: a box to be ticked links, one to be unticked unlinks.
    assignRoute(routeID, m_id, checkRoute(routeID) ? QStringLiteral("1") : QStringLiteral("0"));
}

void RouteChecklist::assignRoute(const QString &routeID, const QString &id, const QString &linkState)
{
    FormFields fields = {{QStringLiteral("userNum"), m_ctx.userNum},
                         {QStringLiteral("accNum"), m_ctx.accNum},
                         {QStringLiteral("token"), m_ctx.token},
                         {QStringLiteral("action"), QStringLiteral("2")},
                         {QStringLiteral("udid"), ApiClient::udid()},
                         {m_scripts.idField, id},
                         {QStringLiteral("routeID"), routeID},
                         {QStringLiteral("status"), linkState}};
    // Marked before the post, so repeat taps are blocked for the whole round trip.
    m_toggling.insert(routeID);
    ApiClient::post(m_scripts.toggle, fields, this, [this, routeID](const ApiReply &reply) {
        if (!reply.succeeded()) {
            // A failure is logged only when the reply is not a JSON answer with HTTP 200; a 200
            // JSON reply that reports failure is not logged here.
            if (!reply.isHttp200() || !reply.isJson)
                DebugLog::error(reply.describeFailure());
            // After a failure the route can be tapped again at once, and the box keeps its old
            // state.
            m_toggling.remove(routeID);
            return;
        }
        // Free again once the boxes show a read taken after this change.
        auto *const freed = new QObject(this);
        connect(m_loader, &ScreenLoader::loaded, freed, [this, routeID, freed] {
            m_toggling.remove(routeID);
            freed->deleteLater();
        });
        // The route stays blocked until this reload has been shown.
        m_loader->reload();
    });
}
