#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Fetches a photo through the picture cache and writes it, owner-only, into
// the temporary folder of this user alone under the last segment of its
// address. Only a 200 reply whose bytes are a picture is written, and the
// name is a plain file name (PrivateFile::isPlainName): it never leaves the folder.
namespace ImageFileSaver {
QString safeFileName(const QString &address); // empty when it is not one
// done(path) with an empty path on any failure; `error` says why.
void fetch(const QString &address, const QObject *context,
           std::function<void(const QString &path, const QString &error)> done);
}
