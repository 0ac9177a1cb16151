#pragma once

#include "FormFields.h"
#include "HttpAnswer.h"

#include <QSqlDatabase>
#include <QString>

// The outside map services of the stand-in, on the same loopback server:
// the tile server under "/tiles/" and the geocoder under "/nominatim/".
namespace MapServices {
constexpr const char *tilePrefix = "/tiles/";
constexpr const char *geocoderPrefix = "/nominatim/";

// "z/x/y.png": the drawn tile, or 404 outside the world.
HttpAnswer tile(const QString &path);

// "reverse" (format, lat, lon): the seeded place nearest the position.
// "search" (q, format, addressdetails, limit): up to five seeded places
// whose name holds q, ignoring case, in the order they were seeded.
// `dropKey`, when given, is left out of the place (reverse) or of every
// place (search), as a faulty service would.
HttpAnswer geocode(const QSqlDatabase &db, const QString &service, const FormFields &query, const QString &dropKey);
}
