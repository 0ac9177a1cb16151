#include "screens/macOs/invoice_screens/dailogs/ImageFileSaver.h"

#include "AppServices.h"
#include "HttpClient.h"
#include "StandardFolders.h"

#include <QVBoxLayout>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QUrl>

namespace ImageFileSaver {
QString safeFileName(const QString &address)
{
    const QString name = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QChar(0)) || name.size() > 200)
        return {};
    return name;
}

QString write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return {};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {};
    return path;
}

void fetch(const QString &address, const QObject *context, std::function<void(const QString &, const QString &)> done)
{
    const QString name = safeFileName(address);
    if (name.isEmpty()) {
        done({}, QStringLiteral("the address names no plain file"));
        return;
    }
    services().http().get(QUrl(address), context, [name, done](const HttpResult &r) {
        if (!r.arrived() || r.status != 200) {
            done({}, r.arrived() ? QStringLiteral("HTTP %1").arg(r.status) : r.errorText);
            return;
        }
        if (QImage::fromData(r.body).isNull()) {
            done({}, QStringLiteral("the reply is not a picture"));
            return;
        }
        const QString path = write(StandardFolders::temporary(), name, r.body);
        done(path, path.isEmpty() ? QStringLiteral("cannot write the file") : QString());
    });
}
}
