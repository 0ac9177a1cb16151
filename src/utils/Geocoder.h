#pragma once

#include "HttpClient.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

// The geocoding service of the build settings: "reverse" (the address of a
// position) and "search" (places by name). Plain GETs through the program's
// HTTP layer, without a time-out and without a header of our own. Every
// query value is percent-encoded on its own, so "&", "#" and "+" in a search
// text reach the service inside `q` and nowhere else.
namespace Geocoder {
QUrl reverseUrl(double latitude, double longitude);
QUrl searchUrl(const QString &text);
// The query written from keys and values in this order.
QByteArray encodeQuery(const FormFields &items);
// The first `count` places of a search reply (a JSON array of objects),
// read element by element: reading stops after the last one kept, so a reply
// of many thousands of places costs no more than its first few. Elements
// that are not objects are skipped; a body that is not an array gives none.
QList<QJsonObject> firstPlaces(const QByteArray &body, int count);
// The same from a reply, each element's text made well-formed by its charset.
QList<QJsonObject> firstPlaces(const HttpResult &reply, int count);
constexpr int shownPlaces = 5;
// A reverse reply's `display_name`, or why there is none. Both readers take
// time with the reply's size: callers run them on a worker (OffThread).
struct Address
{
    QString name;
    QString error; // empty when the name was read
};
Address readAddress(const HttpResult &reply);
// GETs `url`; the reply reaches `callback` only while `context` lives.
void get(const QUrl &url, const QObject *context, HttpClient::Callback callback);
}
