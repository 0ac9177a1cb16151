/*
 * Turns a logo file name into an address under the configured image base, reads it through the
 * shared picture cache and passes on the cache's arrival signal.
 */
#include "BrandLogoCache.h"

#include "AppServices.h"
#include "PictureCache.h"

#include <QUrl>

BrandLogoCache::BrandLogoCache(QObject *parent) : QObject(parent)
{
    connect(&PictureCache::instance(), &PictureCache::arrived, this, &BrandLogoCache::arrived);
}

QPixmap BrandLogoCache::logo(const QString &fileName)
{
    // With no file name, or before the services are installed, no address is built and an empty
    // pixmap comes back.
    if (fileName.isEmpty() || !AppServices::isInstalled())
        return {};
    return PictureCache::instance().picture(QUrl(services().settings().imageBase + fileName));
}
