/*
 * Adds a fixed set of edge-case customers and one new route to an account that already has routes,
 * drivers and NONE tax regions. It then ties one of the new customers and an existing driver to
 * existing routes. Every id it needs is read from the database first, so it must run after those
 * rows exist.
 */
#include "CustomerRouteDemo.h"

#include "RowInserter.h"
#include "Sql.h"

void CustomerRouteDemo::add(const QSqlDatabase &db, qint64 acc)
{
    // Each query below binds acc to its single placeholder and reads the first value back as a
    // number.
    const auto firstId = [&](const char *sql) {
        return Sql::scalar(db, QLatin1String(sql), {acc}).toLongLong();
    };
    // Looks up the id of the account's NONE region of one region type, with the type bound as
    // text.
    const auto noneRegion = [&](const char *type) {
        return Sql::scalar(db, QStringLiteral("SELECT taxID FROM tax_regions WHERE accNum = ? AND regionType = ? "
                                              "AND regionName = 'NONE'"),
                           {acc, QLatin1String(type)})
            .toString();
    };
    // Both ends are read before Harbour Loop is inserted below, so the new route is never among
    // them and stays without customers or drivers.
    const qint64 firstRoute = firstId("SELECT MIN(routeID) FROM routes WHERE accNum = ?");
    const qint64 lastRoute = firstId("SELECT MAX(routeID) FROM routes WHERE accNum = ?");
    const qint64 firstDriver = firstId("SELECT MIN(driver_ID) FROM drivers WHERE accNum = ?");

    // The column list fixes the order of every value list passed to insert below.
    RowInserter customers(db, QStringLiteral("customers"),
                          {QStringLiteral("accNum"), QStringLiteral("name"), QStringLiteral("addr"),
                           QStringLiteral("addr2"), QStringLiteral("city"), QStringLiteral("st"), QStringLiteral("zip"),
                           QStringLiteral("country"), QStringLiteral("county"), QStringLiteral("phone"),
                           QStringLiteral("email"), QStringLiteral("custType"), QStringLiteral("payment_process"),
                           QStringLiteral("cust_hold"), QStringLiteral("taxCityID"), QStringLiteral("taxStateID"),
                           QStringLiteral("taxCountyID"), QStringLiteral("custStatus"), QStringLiteral("custImg")});
    // In the generator, region type 1 holds cities, 2 counties and 3 states, hence none3 goes to
    // taxStateID and none2 to taxCountyID below.
    const QString none1 = noneRegion("1"), none2 = noneRegion("2"), none3 = noneRegion("3");
    // Neither enabled nor disabled: listed under neither tab.
    customers.insert({acc, QStringLiteral("Harbour Light Provisions"), QStringLiteral("4 Pier Street"), QString(),
                      QStringLiteral("Portland"), QStringLiteral("OR"), QStringLiteral("97209"), QStringLiteral("USA"),
                      QStringLiteral("Multnomah"), QStringLiteral("5037001200"), QStringLiteral("harbour@customer.test"),
                      QStringLiteral("Retailer"), QStringLiteral("NONE"), QStringLiteral("No"), none1, none3, none2,
                      QStringLiteral("3"), QStringLiteral("cust_2.png")});
    // No phone, no second address, no picture; payment and hold never set.
    const qint64 pantry = customers.insert(
        {acc, QStringLiteral("Quayside Pantry"), QStringLiteral("88 Dock Lane"), QString(), QStringLiteral("Tacoma"),
         QStringLiteral("WA"), QStringLiteral("98402"), QStringLiteral("USA"), QStringLiteral("Pierce"), QString(),
         QStringLiteral("pantry@customer.test"), QStringLiteral("Restaurant"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("0"), QString(), QStringLiteral("0"), QStringLiteral("1"), QString()});
    // Disabled, no phone, no picture, no tax regions.
    customers.insert({acc, QStringLiteral("Old Mill Taproom"), QStringLiteral("2 Mill Race"), QString(),
                      QStringLiteral("Boise"), QStringLiteral("ID"), QStringLiteral("83702"), QStringLiteral("USA"),
                      QStringLiteral("Ada"), QString(), QStringLiteral("taproom@customer.test"), QStringLiteral("Other"),
                      QStringLiteral("CASH"), QStringLiteral("Yes"), QStringLiteral("0"), QStringLiteral("0"),
                      QStringLiteral("0"), QStringLiteral("2"), QString()});

    RowInserter routes(db, QStringLiteral("routes"),
                       {QStringLiteral("accNum"), QStringLiteral("RouteName"), QStringLiteral("RouteCity"),
                        QStringLiteral("RouteState")});
    routes.insert({acc, QStringLiteral("Harbour Loop"), QStringLiteral("Portland"), QStringLiteral("OR")});

    // One customer and one driver on two routes each.
    RowInserter routeCustomers(db, QStringLiteral("route_customers"),
                               {QStringLiteral("routeID"), QStringLiteral("custId_SID")});
    // The pantry goes on both the first and the last existing route; with only one route, both
    // inserts name the same route.
    routeCustomers.insert({firstRoute, pantry});
    routeCustomers.insert({lastRoute, pantry});
    // OR IGNORE makes the insert skip the row rather than fail when it would break a uniqueness or
    // other constraint of route_drivers.
    Sql::exec(db, QStringLiteral("INSERT OR IGNORE INTO route_drivers (routeID, driver_ID) VALUES (?, ?)"),
              {lastRoute, firstDriver});
}
