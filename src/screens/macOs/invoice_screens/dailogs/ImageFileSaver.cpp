#include "screens/macOs/invoice_screens/dailogs/ImageFileSaver.h"

#include "PictureCache.h"
#include "PrivateFile.h"
#include "StandardFolders.h"

#include <QImage>
#include <QUrl>

namespace ImageFileSaver {
QString safeFileName(const QString &address)
{
    const QString name = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    return PrivateFile::isPlainName(name) ? name : QString();
}

void fetch(const QString &address, const QObject *context, std::function<void(const QString &, const QString &)> done)
{
    const QString name = safeFileName(address);
    if (name.isEmpty()) {
        done({}, QStringLiteral("the address names no plain file"));
        return;
    }
    PictureCache::instance().fetchBytes(QUrl(address), context, [name, done](const QByteArray &bytes, const QString &error) {
        if (!error.isEmpty()) {
            done({}, error);
            return;
        }
        if (QImage::fromData(bytes).isNull()) {
            done({}, QStringLiteral("the reply is not a picture"));
            return;
        }
        const PrivateFile::Written written = PrivateFile::write(StandardFolders::privateTemporary(), name, bytes);
        done(written.path, written.error);
    });
}
}
