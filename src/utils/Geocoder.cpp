#include "Geocoder.h"

#include "AppServices.h"
#include "NumberText.h"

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
    services().http().get(url, services().settings().replyLimitBytes, context, std::move(callback));
}
