/*
 * Shows one location on a map with a search overlay floating over it. The map and the overlay are
 * both children of m_stage, which has no layout; placeOverlay sizes them by hand whenever the
 * stage is resized. A map tap or a picked suggestion sets m_selected, and placeMarkers then
 * redraws every marker. Typing runs a geocoder search: m_newestSearch lets only the newest reply
 * through, the reply is parsed on a worker, and showSuggestions rebuilds the list and resizes the
 * overlay. The first show schedules one delayed camera move to the location.
 */
#include "MapPage.h"

#include "Geocoder.h"
#include "OffThread.h"
#include "LongText.h"
#include "JsonText.h"
#include "ProgressIndicator.h"
#include "widgets/SearchField.h"
#include "widgets/map/MapView.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Gap in pixels between the stage edge and the overlay on the left, top and right. placeOverlay
// subtracts it twice from the overlay's width.
constexpr int inset = 10;
const QColor pinGreen(0x2e, 0x7d, 0x32);
const QColor targetRed(0xd3, 0x2f, 0x2f);
} // namespace

// m_map and m_overlay are placed by hand inside m_stage. m_search, m_list and m_progress get their
// parent when they are added to the overlay's column below.
MapPage::MapPage(const AccountContext &ctx, const GeoPoint &location, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Map Location"), Page::PushedWithoutRail, parent), m_location(location),
      m_stage(new QWidget), m_map(new MapView(m_stage)), m_overlay(new QWidget(m_stage)),
      m_search(new SearchField(QStringLiteral("Search location..."))), m_list(new QListWidget),
      m_progress(new ProgressIndicator)
{
    m_map->setObjectName(QStringLiteral("locationMap"));
    m_search->setObjectName(QStringLiteral("placeSearch"));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid #9e9e9e; border-radius: 4px;"
                                           " padding: 8px; }"));
    m_list->setObjectName(QStringLiteral("placeSuggestions"));
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: white; border: 1px solid #e0e0e0; }"
                                         " QListWidget::item { padding: 6px; }"));
    // No scroll bars, because showSuggestions sets the list's height to fit every row. Long place
    // names are cut off at the right instead.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    // The list and the spinner start hidden; showSuggestions sets whether each is visible.
    m_list->hide();
    m_progress->setObjectName(QStringLiteral("searchProgress"));
    m_progress->hide();
    auto *column = new QVBoxLayout(m_overlay);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_search);
    column->addWidget(m_list);
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    // The stage has no layout, so its resize events are caught here to place the map and the
    // overlay again.
    m_stage->installEventFilter(this);
    setBody(m_stage);

    // A tap replaces any earlier selection, so there is never more than one selected marker.
    connect(m_map, &MapView::tapped, this, [this](const GeoPoint &at) {
        m_selected = at;
        placeMarkers();
    });
    // Every change to the text, including a programmatic clear, starts a new search.
    connect(m_search, &QLineEdit::textChanged, this, &MapPage::_fetchSuggestions);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { _onSuggestionTap(m_list->row(item)); });
    // Draws the location marker right away, before anything has been selected.
    placeMarkers();
}

void MapPage::showEvent(QShowEvent *event)
{
    MainScreenFrame::showEvent(event);
    // Later shows, such as after the page is hidden and shown again, schedule no second move.
    if (m_drawnOnce)
        return;
    m_drawnOnce = true;
    // Bound to the page: closed within the wait, nothing moves.
    QTimer::singleShot(delayedMoveMs, this, [this] {
        m_map->moveCamera(m_location, delayedMoveZoom);
        // The signal fires only after the camera has been asked to move, so anything listening can
        // wait on it.
        emit delayedMoveDone();
    });
}

bool MapPage::eventFilter(QObject *watched, QEvent *event)
{
    // The base class filter still runs afterwards for every event.
    if (watched == m_stage && event->type() == QEvent::Resize)
        placeOverlay();
    return MainScreenFrame::eventFilter(watched, event);
}

void MapPage::placeOverlay()
{
    m_map->setGeometry(m_stage->rect());
    // Clamped so the width is never negative: a stage 15 pixels wide gives 15 - 20 = -5, which
    // becomes 0.
    const int width = qMax(0, m_stage->width() - 2 * inset);
    // The height comes from the overlay's size hint, so it follows the list and the spinner. This
    // is why showSuggestions calls this after changing them.
    m_overlay->setGeometry(inset, inset, width, m_overlay->sizeHint().height());
    // The overlay and the map are siblings, so raising the overlay keeps it drawn above the map.
    m_overlay->raise();
}

void MapPage::placeMarkers()
{
    // The marker list is rebuilt from scratch each time, with the location first, so setMarkers
    // always receives the complete set.
    QList<MapMarker> markers{{QStringLiteral("location"), m_location, 0xF041, pinGreen, 40, 0xF067, Qt::white}};
    // The second marker appears only after a tap or a picked suggestion has set m_selected.
    if (m_selected)
        markers.append({QStringLiteral("selected"), *m_selected, 0xF601, targetRed});
    m_map->setMarkers(markers);
}

void MapPage::_fetchSuggestions(const QString &text)
{
    // Example: typing "a" and then "ab" gives search numbers 1 and 2. If the reply for 1 arrives
    // afterwards, it is dropped.
    const quint64 search = ++m_newestSearch; // a reply to any earlier text is stale from now on
    // Empty text sends no request. The counter was still bumped above, so any reply already on its
    // way is ignored.
    if (text.isEmpty()) {
        m_suggestions.clear();
        m_searching = false;
        showSuggestions();
        return;
    }
    // The spinner shows while the request is pending, and the old suggestions stay on screen until
    // the reply arrives.
    m_searching = true;
    showSuggestions();
    Geocoder::get(Geocoder::searchUrl(text), this, [this, search](const HttpResult &r) {
        // The search number is checked twice, here and inside shown, because the text can change
        // while the worker is parsing.
        if (search != m_newestSearch)
            return;
        const auto shown = [this, search](const QList<QJsonObject> &places) {
            if (search != m_newestSearch)
                return;
            m_searching = false;
            m_suggestions = places;
            showSuggestions();
        };
        // A missing or non-200 reply ends the search with an empty list, so the spinner still goes
        // away.
        if (!r.arrived() || r.status != 200)
            return shown({});
        // Places of any size are read on a worker.
        OffThread::run<QList<QJsonObject>>(this, [r] { return Geocoder::firstPlaces(r, Geocoder::shownPlaces); }, shown);
    });
}

void MapPage::showSuggestions()
{
    // The list is always rebuilt from m_suggestions. Each item shows only the first line of its
    // display_name.
    m_list->clear();
    for (const QJsonObject &place : std::as_const(m_suggestions))
        m_list->addItem(LongText::firstLine(JsonText::of(place, QStringLiteral("display_name"))));
    // The height is the frame on both sides plus each row's hint. With no rows it is just the
    // frame, and the list is hidden anyway.
    int height = 2 * m_list->frameWidth();
    for (int i = 0; i < m_list->count(); ++i)
        height += m_list->sizeHintForRow(i);
    m_list->setFixedHeight(height);
    m_list->setVisible(!m_suggestions.isEmpty());
    m_progress->setVisible(m_searching);
    // Resizes the overlay to the list's new height.
    placeOverlay();
    emit suggestionsChanged();
}

void MapPage::_onSuggestionTap(int row)
{
    // row() gives -1 for an item that is not in the list, and the list can be out of step with
    // m_suggestions.
    if (row < 0 || row >= m_suggestions.size())
        return;
    const QJsonObject place = m_suggestions[row];
    const auto point = GeoPoint::fromText(JsonText::of(place, QStringLiteral("lat")), JsonText::of(place, QStringLiteral("lon")));
    // If lat or lon cannot be read as a point, the tap changes nothing.
    if (!point)
        return;
    m_map->moveCamera(*point, pickZoom);
    m_selected = *point;
    placeMarkers();
    // Suggestions are cleared first. Clearing the field then emits textChanged, which runs
    // _fetchSuggestions with empty text and so drops any reply still on its way.
    m_suggestions.clear();
    showSuggestions();
    m_search->clear(); // an empty text sends no search
}
