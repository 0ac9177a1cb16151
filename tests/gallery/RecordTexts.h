#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

// The free texts of every record kind, as the stand-in stores them: the
// columns a user types or a server names, which the screens show. The
// programs that walk the gallery with other data set these.
namespace Gallery {
inline const QList<QPair<const char *, QStringList>> recordTexts = {
    {"accounts", {"Name", "addr"}},
    {"users", {"name"}},
    {"categories", {"categoryName"}},
    {"items", {"name"}},
    {"products", {"variety", "warehouseLocation"}},
    {"customers", {"name", "addr", "addr2", "city", "county", "country", "contactPerson", "email", "licNum", "fein"}},
    {"vendors", {"producer", "addr", "addr2", "city", "country", "email", "licNum", "fein"}},
    {"tax_regions", {"regionName"}},
    {"routes", {"RouteName", "RouteCity", "RouteState"}},
    {"drivers", {"driverName", "driverEmail", "driverCarNo"}},
    {"invoices", {"salerep"}},
    {"invoice_lines", {"product", "damageNote", "returnNote"}},
    {"invoice_payments", {"TransNum"}},
    {"invoice_images", {"title", "\"desc\""}},
    {"purchase_orders", {"porep"}},
    {"purchase_lines", {"product"}},
    {"purchase_payments", {"TransNum"}},
    {"attendance_shifts", {"ShiftName"}},
    {"attendance_locations", {"placeName"}},
    {"attendance_devices", {"deviceName", "deviceEmail"}},
    {"attendance_staff", {"Name", "fname", "lname", "email", "staffCode"}},
    {"geo_places", {"display_name"}},
};
} // namespace Gallery
