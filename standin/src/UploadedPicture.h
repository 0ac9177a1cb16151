#pragma once

#include <QString>
#include <optional>

class ScriptContext;

// A picture a client uploads as Base64 text in the form field `imgData`
// (brand logos, customer logos, ...): decoded strictly, accepted only when
// its bytes are a PNG, JPEG, GIF, WebP or BMP picture of at most 5 MB, and
// stored in a folder under the picture root under a name the server makes.
// Nothing the client sends becomes part of a path.
namespace UploadedPicture {
constexpr qsizetype maxBytes = 5 * 1024 * 1024;

// The stored file's name ("<prefix>_<account>_<ms>_<n>.<ext>", relative to
// `folder`, which is relative to the picture root: "" or "CUSTOMERS"), or
// nothing with `problem` saying why, in the words "The <what> is ...".
std::optional<QString> save(ScriptContext &ctx, const QString &folder, const QString &prefix, qint64 accNum,
                            const QString &what, QString *problem);
}
