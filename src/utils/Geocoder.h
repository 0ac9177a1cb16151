#pragma once

#include "HttpClient.h"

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
// GETs `url`; the reply reaches `callback` only while `context` lives.
void get(const QUrl &url, const QObject *context, HttpClient::Callback callback);
}
