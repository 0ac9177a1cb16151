#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

// Fetches a photo and writes it into the temporary folder under the last
// segment of its address. Only a 200 reply whose bytes are a picture is
// written, and the name is a plain file name: no separator of any platform,
// not "." or "..".
namespace ImageFileSaver {
QString safeFileName(const QString &address); // empty when it is not one
// Writes bytes under the name in `folder`; the written path, or empty.
QString write(const QString &folder, const QString &name, const QByteArray &bytes);
// done(path) with an empty path on any failure; `error` says why.
void fetch(const QString &address, const QObject *context,
           std::function<void(const QString &path, const QString &error)> done);
}
