#include "screens/macOs/invoice_screens/dailogs/ImageFileSaver.h"

#include "PictureCache.h"
#include "PrivateFile.h"
#include "StandardFolders.h"

#include <QUrl>

namespace ImageFileSaver {
QString safeFileName(const QString &address)
{
    // The address carries the name percent-encoded; the file gets it as it was.
    const QString name = QUrl::fromPercentEncoding(address.mid(address.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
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
        // Told from its header: the bytes are saved, not shown, so nothing is decoded.
        if (!PictureCache::looksLikePicture(bytes)) {
            done({}, QStringLiteral("the reply is not a picture"));
            return;
        }
        const PrivateFile::Written written = PrivateFile::write(StandardFolders::privateTemporary(), name, bytes);
        done(written.path, written.error);
    });
}
}
