#include "UploadedPicture.h"

#include "ScriptContext.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>

std::optional<QString> UploadedPicture::save(ScriptContext &ctx, const QString &folder, const QString &prefix,
                                             qint64 accNum, const QString &what, QString *problem)
{
    const auto refuse = [&](const char *why) {
        *problem = QStringLiteral("The %1 %2").arg(what, QLatin1String(why));
        return std::nullopt;
    };
    const QByteArray base64 = ctx.field(QStringLiteral("imgData")).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return refuse("is not Base64");
    if (decoded.decoded.size() > maxBytes)
        return refuse("is too large");
    QByteArray bytes = decoded.decoded;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    if (!QList<QByteArray>{"png", "jpeg", "jpg", "gif", "webp", "bmp"}.contains(format) || reader.read().isNull())
        return refuse("is not a picture");
    const QString name = QStringLiteral("%1_%2_%3_%4.%5")
                             .arg(prefix)
                             .arg(accNum)
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QRandomGenerator::global()->bounded(1000000))
                             .arg(format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format));
    const QString dir = folder.isEmpty() ? ctx.state().pictureRoot : ctx.state().pictureRoot + u'/' + folder;
    QDir().mkpath(dir);
    QFile file(dir + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(decoded.decoded) != decoded.decoded.size())
        return refuse("could not be stored");
    return name;
}
