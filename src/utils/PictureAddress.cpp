/*
 * Builds picture URLs in one of two ways: a base, a folder and a percent-encoded file name, or a
 * host root and a path encoded one segment at a time. Names or paths it refuses get an empty QUrl.
 */
#include "PictureAddress.h"

#include "AppServices.h"

namespace {
bool isDotSegment(const QString &s)
{
    return s == QStringLiteral(".") || s == QStringLiteral("..");
}
} // namespace

QString PictureAddress::segment(const QString &fileName)
{
    if (isDotSegment(fileName))
        return {};
    // toPercentEncoding leaves only unreserved characters, so "a/b c.jpg" becomes "a%2Fb%20c.jpg".
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

QUrl PictureAddress::inFolder(const QString &base, const QString &folder, const QString &fileName)
{
    // QUrl decodes "%2E" back to ".", so a dot segment cannot be encoded away;
    // an empty name would ask for the folder itself.
    if (fileName.isEmpty() || isDotSegment(fileName))
        return {};
    return QUrl(base + folder + segment(fileName));
}

QUrl PictureAddress::inFolder(const QString &folder, const QString &fileName)
{
    return inFolder(services().settings().imageBase, folder, fileName);
}

QUrl PictureAddress::onHost(const QString &root, const QString &path)
{
    const QStringList parts = path.split(u'/');
    QStringList encoded;
    encoded.reserve(parts.size());
    for (const QString &part : parts) {
        // Single dots and empty segments pass. "x/../y" gives an empty QUrl, while "x/a b.jpg"
        // gives root plus "x/a%20b.jpg".
        if (part == QStringLiteral(".."))
            return {};
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(part));
    }
    return QUrl(root + encoded.join(u'/'));
}

QUrl PictureAddress::onHost(const QString &path)
{
    return onHost(services().settings().apiHostRoot, path);
}
