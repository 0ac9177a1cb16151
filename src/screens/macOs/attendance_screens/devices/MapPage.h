#pragma once

#include "widgets/MainScreenFrame.h"
#include "widgets/map/GeoPoint.h"

#include <QJsonObject>
#include <QList>
#include <optional>

class MapView;
class ProgressIndicator;
class QListWidget;
class SearchField;

// "Map Location": one attendance location on the map. The user marks a
// second point by a tap or by picking a place found by name; the page keeps
// it while open and hands nothing back. Two seconds after it is first drawn
// the camera moves to the location, closest zoom.
//
// The place search runs on every change of the text; only the reply to the
// newest text is applied, and a reply that is not a list of places shows
// no places.
class MapPage : public MainScreenFrame
{
    Q_OBJECT
public:
    static constexpr int delayedMoveMs = 2000;
    static constexpr int delayedMoveZoom = 20; // held to the map's 18
    static constexpr int pickZoom = 13;

    MapPage(const AccountContext &ctx, const GeoPoint &location, QWidget *parent = nullptr);

    GeoPoint location() const { return m_location; }
    std::optional<GeoPoint> selectedPoint() const { return m_selected; }
    QList<QJsonObject> suggestions() const { return m_suggestions; }
    bool isSearching() const { return m_searching; }

    MapView *map() const { return m_map; }
    SearchField *searchField() const { return m_search; }
    QListWidget *suggestionList() const { return m_list; }
    ProgressIndicator *searchProgress() const { return m_progress; }

signals:
    void suggestionsChanged();
    void delayedMoveDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _fetchSuggestions(const QString &text);
    void _onSuggestionTap(int row);
    void showSuggestions();
    void placeOverlay();
    void placeMarkers();

    GeoPoint m_location;
    std::optional<GeoPoint> m_selected;
    QList<QJsonObject> m_suggestions;
    bool m_searching = false;
    quint64 m_newestSearch = 0;
    bool m_drawnOnce = false;

    QWidget *m_stage;
    MapView *m_map;
    QWidget *m_overlay;
    SearchField *m_search;
    QListWidget *m_list;
    ProgressIndicator *m_progress;
};
