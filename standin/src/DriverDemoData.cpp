/*
 * Seeds the geocoder's place table once and adds twelve drivers for one account. add first calls
 * addPlaces, which does nothing when geo_places already has rows. It then inserts the drivers
 * through RowInserter, links each one to a route in turn, and returns the new ids in insertion
 * order.
 */
#include "DriverDemoData.h"

#include "RowInserter.h"
#include "Sql.h"

namespace {

// Indexed by the driver number d, 0 to 11, in add.
const char *const driverNames[] = {"Alex Lane",     "Sam Frost",    "Jordan Wells", "Riley Shaw",
                                   "Taylor Price",  "Morgan Hart",  "Jamie Stone",  "Casey Reed",
                                   "Avery Hale",    "Quinn Brooks", "Rowan Lane",   "Elliot Frost"};
// The driver who has never reported where they are.
constexpr int withoutPosition = 8;

struct Place
{
    const char *name;
    const char *lat;
    const char *lon;
};
// Coordinates are kept as text and stored exactly as written, so their precision differs from row
// to row.
const Place places[] = {
    {"Khreshchatyk Street, Shevchenkivskyi District, Kyiv, 01001, Ukraine", "50.4473", "30.5223"},
    {"Obolonskyi Avenue, Obolonskyi District, Kyiv, 04205, Ukraine", "50.5012", "30.4982"},
    {"Wine + Spirits Depot, Minska Square, Obolon, Kyiv, 04210, Ukraine", "50.5120", "30.4981"},
    {"Podil Riverside Warehouse, Naberezhno-Khreshchatytska Street, Podil, Kyiv, 04070, Ukraine", "50.4690", "30.5170"},
    {"Андріївський узвіз, Подільський район, Київ, 04070, Україна", "50.4593", "30.5172"},
    {"Troieshchyna Market, Desnianskyi District, Kyiv, 02225, Ukraine", "50.5113", "30.6043"},
    {"Vynohradar Cellar Door, Svobody Avenue, Podilskyi District, Kyiv, 04214, Ukraine", "50.5118", "30.4313"},
    {"Pivnichnyi Bridge, Dniprovskyi District, Kyiv, 02000, Ukraine", "50.4856", "30.5502"},
    {"Café Mlyn, Heroiv Stalinhradu Avenue, Obolon, Kyiv, 04210, Ukraine", "50.4998", "30.5205"},
    {"Vyshhorod Loading Bay, Shevchenko Street, Vyshhorod, 07300, Ukraine", "50.5850", "30.4892"},
    {"Main Warehouse, 12 Harbour Road, Portland, OR 97201, United States", "45.523064", "-122.676483"},
    {"Shop Floor, SW Broadway, Portland, OR 97205, United States", "45.519200", "-122.680100"},
    {"Portland Union Station, NW 6th Avenue, Portland, OR 97209, United States", "45.528900", "-122.676800"},
};

void addPlaces(QSqlDatabase &db)
{
    // Only an empty table is seeded, so later accounts reuse the places seeded with the first one.
    if (Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM geo_places")).toLongLong() > 0)
        return;
    RowInserter rows(db, QStringLiteral("geo_places"),
                     {QStringLiteral("display_name"), QStringLiteral("lat"), QStringLiteral("lon")});
    for (const Place &p : places)
        rows.insert({QString::fromUtf8(p.name), QLatin1String(p.lat), QLatin1String(p.lon)});
}

} // namespace

QList<qint64> DriverDemoData::add(QSqlDatabase db, qint64 accNum, const QList<qint64> &routeIds, const QDate &today)
{
    addPlaces(db);
    RowInserter drivers(db, QStringLiteral("drivers"),
                        {QStringLiteral("accNum"), QStringLiteral("driverName"), QStringLiteral("driverEmail"),
                         QStringLiteral("driverPhone"), QStringLiteral("driverCarNo"), QStringLiteral("driverImg"),
                         QStringLiteral("driverStatus"), QStringLiteral("driverLastOnline"),
                         QStringLiteral("driverLati"), QStringLiteral("driverLogi")});
    RowInserter routeDrivers(db, QStringLiteral("route_drivers"), {QStringLiteral("routeID"), QStringLiteral("driver_ID")});
    QList<qint64> ids;
    for (int d = 0; d < 12; ++d) {
        // A loose ring round the maps' opening centre, all within its first view.
        const double lat = 50.5 + 0.03 * ((d % 5) - 2) / 2.0 + 0.004 * (d % 3);
        const double lon = 30.51 + 0.05 * ((d % 7) - 3) / 3.0;
        const bool placed = d != withoutPosition;
        // Every field derives from d. The phone is 555 followed by 1000100 + 11d, the car is
        // DRV-(300 + 7d), and the photo cycles through driver_1 to driver_3. Status is 1 only for
        // d = 10 and 11. Last online is d % 4 days back at 16:(10 + d):00, so d = 11 gives
        // 16:21:00. The unplaced driver gets empty coordinates.
        const qint64 id = drivers.insert(
            {accNum, QString::fromLatin1(driverNames[d]), QStringLiteral("driver%1@dovrelant.test").arg(d + 1),
             QStringLiteral("555%1").arg(1000100 + d * 11), QStringLiteral("DRV-%1").arg(300 + d * 7),
             QStringLiteral("driver_%1.png").arg(1 + d % 3), d >= 10 ? QStringLiteral("1") : QStringLiteral("0"),
             today.addDays(-(d % 4)).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 16:%1:00").arg(10 + d),
             placed ? QString::number(lat, 'f', 6) : QString(), placed ? QString::number(lon, 'f', 6) : QString()});
        ids << id;
        // With no routes the drivers are still added but linked to none; otherwise driver d goes
        // to route d modulo the route count.
        if (!routeIds.isEmpty())
            routeDrivers.insert({routeIds[d % routeIds.size()], id});
    }
    return ids;
}
