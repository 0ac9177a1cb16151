#pragma once

#include "LongText.h"
#include "widgets/MainScreenFrame.h"
#include "widgets/map/GeoPoint.h"

#include <optional>

class MapView;
class QLabel;
class QPushButton;
class ScreenLoader;

// "Driver Location": one driver's last reported position on the map, and on
// request the address of that position from the geocoding service. A tap
// on the map marks a point and nothing more. Saves nothing.
class ViewDriverMap : public MainScreenFrame
{
    Q_OBJECT
public:
    ViewDriverMap(const AccountContext &ctx, const GeoPoint &driverPosition, QWidget *parent = nullptr);

    // The address text of that position: empty when none could be had.
    void getAddressFromLatLngNominatim(double latitude, double longitude, std::function<void(const QString &)> done);

    GeoPoint driverPosition() const { return m_position; }
    std::optional<GeoPoint> tappedPoint() const { return m_tapped; }
    QString address() const { return m_address; }
    MapView *map() const { return m_map; }
    QPushButton *showButton() const { return m_show; }
    QLabel *addressLabel() const { return m_addressLabel; }
    ScreenLoader *loader() const { return m_loader; }

signals:
    void addressShown(const QString &address);

private:
    QWidget *build();
    void showDriver();
    void placeMarkers();

    GeoPoint m_position;
    std::optional<GeoPoint> m_tapped;
    QString m_address;
    ScreenLoader *m_loader;
    MapView *m_map = nullptr;
    QPushButton *m_show = nullptr;
    ElidingLabel *m_addressLabel = nullptr;
};
