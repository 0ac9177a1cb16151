#include "BrandLogoCache.h"

#include "AppServices.h"
#include "HttpClient.h"

#include <QUrl>

QPixmap BrandLogoCache::logo(const QString &fileName)
{
    const auto it = m_logos.constFind(fileName);
    if (it != m_logos.constEnd())
        return *it;
    if (!m_asked.contains(fileName) && !fileName.isEmpty()) {
        m_asked.insert(fileName);
        const QUrl url(services().settings().imageBase + fileName);
        services().http().get(url, this, [this, fileName](const HttpResult &r) {
            QPixmap p;
            if (r.arrived() && r.status == 200 && p.loadFromData(r.body)) {
                m_logos.insert(fileName, p);
                emit arrived();
            }
        });
    }
    return {};
}
