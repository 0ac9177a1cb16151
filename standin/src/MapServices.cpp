/*
 * Serves map tiles and a small geocoder from rows seeded in the geo_places table. Tile paths are
 * matched by a pattern and drawn by TileImage. geocode checks the format, then passes the request
 * to reverse, which picks the seeded place closest to a position, or to search, which filters
 * places by a name match that ignores case. Both build each place through placeJson, which can
 * leave out one key.
 */
#include "MapServices.h"

#include "Sql.h"
#include "TileImage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

HttpAnswer json(int status, const QJsonDocument &doc)
{
    return {status, "application/json; charset=utf-8", doc.toJson(QJsonDocument::Compact)};
}

HttpAnswer error(int status, const QString &message)
{
    return json(status, QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}));
}

struct Place
{
    qint64 id;
    QString name;
    QString lat;
    QString lon;
};

// Read fresh from the database on every request, in placeID order, so search results follow the
// seeding order.
QList<Place> places(const QSqlDatabase &db)
{
    QList<Place> out;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT placeID, display_name, lat, lon FROM geo_places ORDER BY placeID"));
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

QJsonObject placeJson(const Place &p, bool details, const QString &dropKey)
{
    QJsonObject o{{QStringLiteral("place_id"), p.id},
                  {QStringLiteral("lat"), p.lat},
                  {QStringLiteral("lon"), p.lon},
                  {QStringLiteral("display_name"), p.name}};
    if (details)
        o.insert(QStringLiteral("address"), QJsonObject{{QStringLiteral("name"), p.name.section(u',', 0, 0)}});
    if (!dropKey.isEmpty())
        o.remove(dropKey);
    return o;
}

// Accepts only plain decimals such as "-12.5", ".5" or "3."; anything else, including exponents
// and empty text, gives no number.
std::optional<double> number(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

HttpAnswer reverse(const QSqlDatabase &db, const FormFields &query, const QString &dropKey)
{
    const auto lat = number(query.value(QStringLiteral("lat")));
    const auto lon = number(query.value(QStringLiteral("lon")));
    // Out-of-range coordinates get the same 400 as ones that do not parse.
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
        return error(400, QStringLiteral("Floating-point number expected for parameter 'lat' and 'lon'"));
    const Place *nearest = nullptr;
    // The squared distance is enough for ordering, so no square root is taken.
    double best = std::numeric_limits<double>::max();
    const QList<Place> all = places(db);
    for (const Place &p : all) {
        // Near enough for picking the closest of a few places: lengths of a
        // degree of longitude shrink with the latitude.
        const double dLat = p.lat.toDouble() - *lat;
        const double dLon = (p.lon.toDouble() - *lon) * std::cos(*lat * M_PI / 180.0);
        const double d = dLat * dLat + dLon * dLon;
        if (d < best) {
            best = d;
            nearest = &p;
        }
    }
    // With no seeded places, nearest stays null; this error still goes out with status 200.
    if (!nearest)
        return error(200, QStringLiteral("Unable to geocode"));
    return json(200, QJsonDocument(placeJson(*nearest, false, dropKey)));
}

HttpAnswer search(const QSqlDatabase &db, const FormFields &query, const QString &dropKey)
{
    const QString q = query.value(QStringLiteral("q"));
    bool ok = false;
    const int asked = query.value(QStringLiteral("limit")).toInt(&ok);
    // A missing, non-numeric, zero or negative limit gives 5, and larger ones are capped at 5;
    // limit=3 gives 3, limit=50 gives 5.
    const int limit = ok && asked > 0 ? qMin(asked, 5) : 5;
    const bool details = query.value(QStringLiteral("addressdetails")) == QLatin1String("1");
    QJsonArray found;
    // A blank query matches nothing rather than every place, since every name contains the empty
    // string.
    if (!q.trimmed().isEmpty()) {
        const QList<Place> all = places(db);
        for (const Place &p : all) {
            if (found.size() >= limit)
                break;
            if (p.name.contains(q, Qt::CaseInsensitive))
                found.append(placeJson(p, details, dropKey));
        }
    }
    return json(200, QJsonDocument(found));
}

} // namespace

HttpAnswer MapServices::tile(const QString &path)
{
    // The zoom has one or two digits, x and y up to seven each; whether the numbers fall inside
    // the world is left to TileImage, whose empty result becomes the 404.
    static const QRegularExpression shape(QStringLiteral(R"(^(\d{1,2})/(\d{1,7})/(\d{1,7})\.png$)"));
    const auto m = shape.match(path);
    const QByteArray png = m.hasMatch() ? TileImage::png(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                                        : QByteArray();
    if (png.isEmpty())
        return {404, "text/plain", "No such tile"};
    return {200, "image/png", png};
}

HttpAnswer MapServices::geocode(const QSqlDatabase &db, const QString &service, const FormFields &query,
                                const QString &dropKey)
{
    // A request without format is served as JSON; only an explicit other value is refused.
    if (query.contains(QStringLiteral("format")) && query.value(QStringLiteral("format")) != QLatin1String("json"))
        return error(400, QStringLiteral("Only format=json is served here"));
    if (service == QLatin1String("reverse"))
        return reverse(db, query, dropKey);
    if (service == QLatin1String("search"))
        return search(db, query, dropKey);
    return {404, "text/plain", "Not found"};
}
