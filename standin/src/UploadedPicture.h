#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class ScriptContext;

// A picture a client uploads as Base64 text in the form field `imgData`
// (brand logos, customer logos, ...): decoded strictly, accepted only when
// its bytes are a PNG, JPEG, GIF, WebP or BMP picture of at most 5 MB whose
// header gives no more pixels than the bounds below, and stored in a folder
// under the picture root under a name the server makes. Nothing the client
// sends becomes part of a path.
namespace UploadedPicture {
constexpr qsizetype maxBytes = 5 * 1024 * 1024;
// The largest picture kept, as the client's decoder bounds what it shows: a
// few kilobytes of PNG can stand for gigabytes of pixels.
constexpr int maxSide = 4096;
constexpr qint64 maxPixels = 16'777'216;

// Why `bytes` cannot be kept as a picture ("is not a picture", "is larger
// than ..."), or an empty text when they can; `format` gets the picture's
// kind in lower case ("png", "jpeg", ...). Nothing is decoded before the
// size in its header has passed the bounds.
QString refusal(const QByteArray &bytes, QByteArray *format);
// The file extension of such a kind ("jpg" for "jpeg").
QString extensionOf(const QByteArray &format);

// The stored file's name ("<prefix>_<account>_<ms>_<n>.<ext>", relative to
// `folder`, which is relative to the picture root: "" or "CUSTOMERS"), or
// nothing with `problem` saying why, in the words "The <what> is ...".
std::optional<QString> save(ScriptContext &ctx, const QString &folder, const QString &prefix, qint64 accNum,
                            const QString &what, QString *problem);
}
