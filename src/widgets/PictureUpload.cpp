#include "PictureUpload.h"

#include "BottomBar.h"
#include "ImagePicker.h"
#include "PictureCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QWidget>

QString PictureUpload::problem(const QByteArray &bytes)
{
    if (bytes.size() > maxBytes)
        return QStringLiteral("That picture is too large: choose one under 5 MB.");
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    // Measured before it is decoded: a small file may unpack to gigabytes.
    const QSize size = reader.size();
    if (size.width() > PictureCache::maxSide || size.height() > PictureCache::maxSide
        || qint64(size.width()) * size.height() > PictureCache::maxPixels)
        return QStringLiteral("That picture is too large: choose one at most %1 pixels on a side.")
            .arg(PictureCache::maxSide);
    if (!QList<QByteArray>{"png", "jpeg", "jpg", "gif", "webp", "bmp"}.contains(format) || reader.read().isNull())
        return QStringLiteral("That file is not a picture: choose a PNG, JPEG, GIF, WebP or BMP file.");
    return {};
}

QString PictureUpload::imgData(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

namespace {
const char *const shutProperty = "pictureUploadShut";
}

void PictureUpload::choose(QWidget *parent, Chosen chosen)
{
    if (parent->property(shutProperty).toBool())
        return;
    parent->setProperty(shutProperty, true);
    QPointer<QWidget> owner(parent);
    ImagePicker::pick(parent, [owner, chosen](std::optional<QByteArray> bytes) {
        if (!owner)
            return;
        if (!bytes) {
            uploaded(owner);
            return;
        }
        Choice choice;
        choice.problem = problem(*bytes);
        if (choice.accepted()) {
            choice.imgData = imgData(*bytes);
        } else {
            BottomBar::show(owner, choice.problem);
            uploaded(owner);
        }
        chosen(choice);
    });
}

void PictureUpload::uploaded(QWidget *parent)
{
    if (parent)
        parent->setProperty(shutProperty, false);
}

void PictureUpload::replaced(const QUrl &oldAddress)
{
    PictureCache::instance().forget(oldAddress);
}
