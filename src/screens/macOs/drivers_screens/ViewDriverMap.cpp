/*
 * Shows a driver's position on a MapView with a row holding a "Show Driver Current Location"
 * button and an address label. The ScreenLoader has no load step and only calls build(). A map tap
 * sets one target marker beside the driver's; the button moves the camera to the driver and asks
 * Nominatim, through Geocoder, for the address, which fills the label and is emitted as
 * addressShown.
 */
#include "ViewDriverMap.h"
#include "LongText.h"

#include "DebugLog.h"
#include "Geocoder.h"
#include "OffThread.h"
#include "ScreenLoader.h"
#include "widgets/GlyphIcon.h"
#include "widgets/map/MapView.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both markers use this colour.
const QColor markerRed(0xd3, 0x2f, 0x2f);
// The zoom showDriver() moves the camera to.
constexpr int driverZoom = 15;
} // namespace

ViewDriverMap::ViewDriverMap(const AccountContext &ctx, const GeoPoint &driverPosition, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Driver Location"), Page::PushedWithoutRail, parent), m_position(driverPosition)
{
    // An empty load callback: the page is built straight away from the position it was given.
    m_loader = new ScreenLoader({}, [this] { return build(); });
    setBody(m_loader);
}

QWidget *ViewDriverMap::build()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    m_map = new MapView;
    m_map->setObjectName(QStringLiteral("driverMap"));
    // Stretch 3 against the address row's 1 gives the map three of four parts of the height.
    column->addWidget(m_map, 3);

    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("addressRow"));
    auto *line = new QHBoxLayout(row);
    m_show = new QPushButton(GlyphIcon::icon(0xF1B9, QColor(0x21, 0x21, 0x21)), QStringLiteral("Show Driver Current Location"));
    m_show->setObjectName(QStringLiteral("showDriverLocation"));
    // An address of any length wraps to a few lines and ends with "…", so
    // the map keeps its three quarters of the page.
    m_addressLabel = new ElidingLabel;
    m_addressLabel->setMaximumLines(3);
    m_addressLabel->setObjectName(QStringLiteral("driverAddress"));
    m_addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addStretch(1);
    line->addWidget(m_show);
    line->addStretch(1);
    // Stretches of 1, the button, 1, the label at 4 and 1 give the label most of the row's spare
    // width.
    line->addWidget(m_addressLabel, 4);
    line->addStretch(1);
    column->addWidget(row, 1);

    connect(m_map, &MapView::tapped, this, [this](const GeoPoint &at) {
        // Each tap replaces the last, so at most one target marker shows.
        m_tapped = at;
        placeMarkers();
    });
    connect(m_show, &QPushButton::clicked, this, &ViewDriverMap::showDriver);
    // At first only the driver's marker shows.
    placeMarkers();
    return page;
}

void ViewDriverMap::placeMarkers()
{
    // The driver's marker is always there; the target is added only after a tap.
    QList<MapMarker> markers{{QStringLiteral("driver"), m_position, 0xF0D1, markerRed}};
    if (m_tapped)
        markers.append({QStringLiteral("target"), *m_tapped, 0xF601, markerRed});
    m_map->setMarkers(markers);
}

void ViewDriverMap::showDriver()
{
    // The camera moves at once; the address comes later, when the reply is read.
    m_map->moveCamera(m_position, driverZoom);
    getAddressFromLatLngNominatim(m_position.latitude, m_position.longitude, [this](const QString &address) {
        m_address = address;
        // Every failure gives an empty address, which clears the label and is still emitted.
        m_addressLabel->setFullText(address);
        emit addressShown(address);
    });
}

void ViewDriverMap::getAddressFromLatLngNominatim(double latitude, double longitude,
                                                  std::function<void(const QString &)> done)
{
    // Three failures end in an empty address: no reply, a status other than 200, or an error from
    // reading the reply.
    Geocoder::get(Geocoder::reverseUrl(latitude, longitude), this, [this, done](const HttpResult &r) {
        if (!r.arrived()) {
            DebugLog::write(QStringLiteral("Error using Nominatim: ") + r.errorText);
            done(QString());
            return;
        }
        if (r.status != 200) {
            DebugLog::write(QStringLiteral("Failed to get address from Nominatim"));
            done(QString());
            return;
        }
        // A reply of megabytes is read on a worker.
        OffThread::run<Geocoder::Address>(
            this, [r] { return Geocoder::readAddress(r); },
            [done](const Geocoder::Address &a) {
                if (!a.error.isEmpty()) {
                    DebugLog::write(QStringLiteral("Error using Nominatim: ") + a.error);
                    done(QString());
                    return;
                }
                // Only the first line of the name is logged.
                DebugLog::write(LongText::firstLine(a.name));
                done(a.name);
            });
    });
}
