/*
 * Checks and stores pictures sent as Base64 text. save decodes the imgData field strictly, caps
 * its byte size and asks refusal whether the bytes are an accepted picture within the pixel
 * bounds. It then writes them under a server-made name in a folder below the state's picture root.
 * refusal tests the size declared in the header before decoding and the decoded size after;
 * extensionOf turns the detected format into the file extension.
 */
#include "UploadedPicture.h"

#include "ScriptContext.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>

QString UploadedPicture::refusal(const QByteArray &bytes, QByteArray *format)
{
    // QBuffer needs a non-const array, hence the copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer);
    *format = reader.format().toLower();
    if (!QList<QByteArray>{"png", "jpeg", "jpg", "gif", "webp", "bmp"}.contains(*format))
        return QStringLiteral("is not a picture");
    const auto tooLarge = [](const QSize &size) {
        // Side and area are tested separately, the area in 64 bits. 4096 x 4096 = 16,777,216
        // passes, and 4096 x 4097 fails on its side.
        return size.width() > maxSide || size.height() > maxSide || qint64(size.width()) * size.height() > maxPixels;
    };
    const QString largerThanBounds =
        QStringLiteral("is larger than %1 pixels on a side or %2 pixels in all").arg(maxSide).arg(maxPixels);
    const QSize declared = reader.size();
    if (!declared.isValid())
        return QStringLiteral("is not a picture");
    if (tooLarge(declared))
        return largerThanBounds;
    const QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("is not a picture");
    // A header may understate what its data decodes to.
    if (tooLarge(image.size()))
        return largerThanBounds;
    return {};
}

QString UploadedPicture::extensionOf(const QByteArray &format)
{
    return format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
}

std::optional<QString> UploadedPicture::save(ScriptContext &ctx, const QString &folder, const QString &prefix,
                                             qint64 accNum, const QString &what, QString *problem)
{
    const auto refuse = [&](const QString &why) {
        *problem = QStringLiteral("The %1 %2").arg(what, why);
        return std::nullopt;
    };
    const QByteArray base64 = ctx.field(QStringLiteral("imgData")).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // A missing or empty field decodes to nothing and is refused as not Base64.
    if (!decoded || decoded.decoded.isEmpty())
        return refuse(QStringLiteral("is not Base64"));
    // The byte cap is applied to the decoded bytes, after Base64 has been checked.
    if (decoded.decoded.size() > maxBytes)
        return refuse(QStringLiteral("is too large"));
    QByteArray format;
    if (const QString why = refusal(decoded.decoded, &format); !why.isEmpty())
        return refuse(why);
    // The milliseconds and a random number below 1,000,000 keep successive names of one prefix and
    // account apart.
    const QString name = QStringLiteral("%1_%2_%3_%4.%5")
                             .arg(prefix)
                             .arg(accNum)
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QRandomGenerator::global()->bounded(1000000))
                             .arg(extensionOf(format));
    // An empty folder puts the file straight into the picture root.
    const QString dir = folder.isEmpty() ? ctx.state().pictureRoot : ctx.state().pictureRoot + u'/' + folder;
    QDir().mkpath(dir);
    QFile file(dir + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(decoded.decoded) != decoded.decoded.size())
        return refuse(QStringLiteral("could not be stored"));
    return name;
}
