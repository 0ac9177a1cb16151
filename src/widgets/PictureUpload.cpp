/*
 * Checks a picked file before anything is uploaded and turns accepted bytes into Base64 text.
 * choose() opens the picker and sets a flag property on the parent widget that keeps further taps
 * from opening another picker. The bytes go through check(): the header is judged at once, and
 * only a picture that passes is decoded on a worker. A refusal shows the bottom bar and clears the
 * flag; after an accepted choice the flag stays set until the caller calls uploaded().
 */
#include "PictureUpload.h"

#include "BottomBar.h"
#include "ImagePicker.h"
#include "OffThread.h"
#include "PictureCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QWidget>

namespace {
QString notAPicture()
{
    return QStringLiteral("That file is not a picture: choose a PNG, JPEG, GIF, WebP or BMP file.");
}

// What the header tells: the size on disk, the format and the picture's
// size, before anything is decoded (a small file may unpack to gigabytes).
QString headerProblem(const QByteArray &bytes)
{
    // The size on disk is tested first, so an oversized file is refused without reading its
    // header.
    if (bytes.size() > PictureUpload::maxBytes)
        return PictureUpload::tooLargeMessage();
    // QBuffer needs a non-const byte array, so it works on a copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    // Only the header is read here; when it cannot be read the size is invalid and passes these
    // tests, and the format test below refuses the file.
    const QSize size = reader.size();
    // The product is taken as qint64 so that two large sides cannot overflow int.
    if (size.width() > PictureCache::maxSide || size.height() > PictureCache::maxSide
        || qint64(size.width()) * size.height() > PictureCache::maxPixels)
        return QStringLiteral("That picture is too large: choose one at most %1 pixels on a side.")
            .arg(PictureCache::maxSide);
    if (!QList<QByteArray>{"png", "jpeg", "jpg", "gif", "webp", "bmp"}.contains(format))
        return notAPicture();
    return {};
}
} // namespace

QString PictureUpload::tooLargeMessage()
{
    return QStringLiteral("That picture is too large: choose one under 5 MB.");
}

void PictureUpload::check(const QByteArray &bytes, int side, const QObject *context,
                          std::function<void(const Checked &)> done)
{
    // A refusal the header tells reaches done before check() returns; only a file that passes is
    // decoded, off the calling thread.
    if (QString refused = headerProblem(bytes); !refused.isEmpty()) {
        done({refused, {}});
        return;
    }
    OffThread::run<Checked>(
        context,
        [bytes, side] {
            Checked c;
            c.preview = PictureCache::decode(bytes, side);
            // A decode that yields nothing means the bytes were no picture after all.
            if (c.preview.isNull())
                c.problem = notAPicture();
            return c;
        },
        std::move(done));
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
    // The flag on the parent is the one-at-a-time lock: while it is set a tap does nothing.
    if (parent->property(shutProperty).toBool())
        return;
    parent->setProperty(shutProperty, true);
    QPointer<QWidget> owner(parent);
    ImagePicker::pick(
        parent,
        [owner, chosen](std::optional<QByteArray> bytes) {
            if (!owner)
                return;
            // A cancelled picker clears the lock and does not call chosen.
            if (!bytes) {
                uploaded(owner);
                return;
            }
            // A side of 1 asks for the smallest decode; only whether decoding succeeds matters
            // here.
            check(*bytes, 1, owner, [owner, chosen, bytes = *bytes](const Checked &checked) {
                Choice choice;
                choice.problem = checked.problem;
                if (choice.accepted()) {
                    choice.imgData = imgData(bytes);
                } else {
                    BottomBar::show(owner, choice.problem);
                    uploaded(owner);
                }
                chosen(choice);
            });
        },
        maxBytes,
        [owner, chosen] {
            if (!owner)
                return;
            Choice choice;
            choice.problem = tooLargeMessage();
            BottomBar::show(owner, choice.problem);
            uploaded(owner);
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
    // Dropping the cached picture makes the next fetch of the same address load the new picture.
    PictureCache::instance().forget(oldAddress);
}
