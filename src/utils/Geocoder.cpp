/*
 * Builds the geocoding service's reverse and search URLs from the configured base, encoding each
 * query key and value on its own. Sends GETs through the shared HTTP client under the ordinary
 * reply limit. Search replies are read element by element: valueEnd finds where each top-level
 * array element stops by matching brackets, and readPlaces parses only those slices, stopping once
 * enough objects are kept. Reverse replies are parsed whole for their display_name.
 */
#include "Geocoder.h"

#include "AppServices.h"
#include "NumberText.h"

#include <QJsonDocument>

QByteArray Geocoder::encodeQuery(const FormFields &items)
{
    // The same encoding as a form body: each key and value on its own,
    // nothing left for the service to read as a separator or a space.
    return HttpClient::encodeForm(items);
}

namespace {
QUrl serviceUrl(const QString &path, const FormFields &items)
{
    QUrl url(services().settings().geocoderBase + path);
    url.setQuery(QString::fromLatin1(Geocoder::encodeQuery(items)), QUrl::StrictMode);
    return url;
}
} // namespace

QUrl Geocoder::reverseUrl(double latitude, double longitude)
{
    return serviceUrl(QStringLiteral("reverse"), {{QStringLiteral("format"), QStringLiteral("json")},
                                                  {QStringLiteral("lat"), NumberText::shortest(latitude)},
                                                  {QStringLiteral("lon"), NumberText::shortest(longitude)}});
}

QUrl Geocoder::searchUrl(const QString &text)
{
    return serviceUrl(QStringLiteral("search"), {{QStringLiteral("q"), text},
                                                 {QStringLiteral("format"), QStringLiteral("json")},
                                                 {QStringLiteral("addressdetails"), QStringLiteral("1")},
                                                 {QStringLiteral("limit"), QStringLiteral("5")}});
}

void Geocoder::get(const QUrl &url, const QObject *context, HttpClient::Callback callback)
{
    // Both kinds of reply use replyLimitBytes, not the big-reply limit.
    services().http().get(url, services().settings().replyLimitBytes, context, std::move(callback));
}

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end (one past) of the JSON value that starts at `at`, found by
// matching brackets outside strings; -1 when the body ends first.
qsizetype valueEnd(const QByteArray &body, qsizetype at)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = at; i < body.size(); ++i) {
        const char c = body.at(i);
        if (inString) {
            // A backslash skips the byte after it, so an escaped quote inside a string does not
            // end it.
            if (c == '\\')
                ++i;
            else if (c == '"') {
                inString = false;
                // A string at depth 0 is a whole element by itself and ends right after its
                // closing quote.
                if (depth == 0)
                    return i + 1;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            // At depth 0, a closing bracket or a comma marks the end of a bare number or word such
            // as 12 or true. The index of that bracket or comma is returned, not one past it.
            if (depth == 0)
                return i; // a bare value closed by its array
            if (--depth == 0)
                return i + 1;
            break;
        case ',':
            if (depth == 0)
                return i;
            break;
        default:
            break;
        }
    }
    // A body that ends inside a bare last value counts that value as ending there. A body that
    // ends inside brackets or a string gives -1, which stops the reading.
    return depth == 0 && !inString ? body.size() : -1;
}
} // namespace

namespace {
QList<QJsonObject> readPlaces(const QByteArray &body, int count, const HttpResult *reply)
{
    QList<QJsonObject> places;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < body.size() && isBlank(body.at(i)))
            ++i;
    };
    skipBlanks();
    // If the first non-blank byte is not '[', there are no places at all.
    if (i >= body.size() || body.at(i) != '[')
        return places;
    ++i;
    // Once count objects are kept the loop stops, and the rest of the body is never scanned; a
    // count of 0 or less returns none.
    while (places.size() < count) {
        skipBlanks();
        if (i >= body.size() || body.at(i) == ']')
            break;
        const qsizetype end = valueEnd(body, i);
        if (end < 0)
            break;
        QJsonParseError error;
        // In [1, {...}] the 1 is stepped over using valueEnd's end, and reading goes on at the
        // object.
        if (body.at(i) != '{') { // not a place: skipped unread
            i = end;
            skipBlanks();
            if (i < body.size() && body.at(i) == ',') {
                ++i;
                continue;
            }
            break;
        }
        // The slice holds exactly one element, so fromJson sees a complete document.
        QByteArray slice = body.mid(i, end - i);
        if (reply) {
            // Only the elements kept are made well-formed, not the whole body.
            HttpResult piece = *reply;
            // This copy of the reply has its body swapped for the slice, so utf8Body converts just
            // this element, with the reply's other fields.
            piece.body = slice;
            slice = piece.utf8Body();
        }
        const QJsonDocument element = QJsonDocument::fromJson(slice, &error);
        if (error.error != QJsonParseError::NoError)
            break; // not JSON from here on: keep what was read
        if (element.isObject())
            places.append(element.object());
        i = end;
        skipBlanks();
        // Anything but a comma after an element ends the list, and no closing ']' is required: a
        // body cut short after a complete element still gives what was read.
        if (i < body.size() && body.at(i) == ',')
            ++i;
        else
            break;
    }
    return places;
}
} // namespace

QList<QJsonObject> Geocoder::firstPlaces(const QByteArray &body, int count)
{
    return readPlaces(body, count, nullptr);
}

QList<QJsonObject> Geocoder::firstPlaces(const HttpResult &reply, int count)
{
    return readPlaces(reply.body, count, &reply);
}

Geocoder::Address Geocoder::readAddress(const HttpResult &reply)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.utf8Body(), &err);
    const QJsonValue name = doc.object().value(QStringLiteral("display_name"));
    // The parse error is checked first, then the shape, then the field, so error names the first
    // thing that went wrong.
    if (err.error != QJsonParseError::NoError)
        return {{}, err.errorString()};
    if (!doc.isObject())
        return {{}, QStringLiteral("the reply is not an object")};
    if (!name.isString())
        return {{}, QStringLiteral("display_name is missing or not text")};
    return {name.toString(), {}};
}
