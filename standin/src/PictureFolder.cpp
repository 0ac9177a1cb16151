/*
 * Serves files from a picture folder by relative path and refuses any path that could lead outside
 * it. resolve rejects "." and ".." segments, backslashes and NUL. It then resolves the folder and
 * the file to canonical paths and requires the file to lie inside the folder and be a regular
 * file. serve reads the file whole and picks the content type from its suffix.
 */
#include "PictureFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString PictureFolder::resolve(const QString &relativePath) const
{
    QStringList segments;
    // Empty segments are dropped, so "a//b.png" and "/a/b.png" both mean "a/b.png".
    for (const QString &s : relativePath.split(u'/', Qt::SkipEmptyParts)) {
        if (s == QLatin1String(".") || s == QLatin1String("..") || s.contains(u'\\') || s.contains(QChar(0)))
            return QString();
        segments << s;
    }
    if (segments.isEmpty())
        return QString();
    // canonicalFilePath is empty when the folder does not exist, so every path is then refused.
    const QString root = QFileInfo(m_root).canonicalFilePath();
    if (root.isEmpty())
        return QString();
    const QFileInfo file(root + u'/' + segments.join(u'/'));
    const QString canonical = file.canonicalFilePath();
    // Symbolic links inside the folder must not lead out of it either.
    if (canonical.isEmpty() || !canonical.startsWith(root + u'/') || !file.isFile())
        return QString();
    return canonical;
}

HttpAnswer PictureFolder::serve(const QString &relativePath) const
{
    const QString path = resolve(relativePath);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {404, "text/plain", "Not found"};
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Unknown suffixes go out as plain bytes; the suffix is lower-cased first, so "PHOTO.JPG" is
    // sent as image/jpeg.
    QByteArray type = "application/octet-stream";
    if (suffix == QLatin1String("png"))
        type = "image/png";
    else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        type = "image/jpeg";
    else if (suffix == QLatin1String("gif"))
        type = "image/gif";
    else if (suffix == QLatin1String("webp"))
        type = "image/webp";
    return {200, type, f.readAll()};
}
