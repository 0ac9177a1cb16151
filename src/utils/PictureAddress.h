#pragma once

#include <QString>
#include <QUrl>

// Every picture address of the program is built here. A record's file name
// is one path segment, percent-encoded whole, so "/", "?", "#" and ".." in a
// name the server sent can neither leave the picture's folder nor cut the
// address. A name that is empty or itself a dot segment names no file: no
// address.
namespace PictureAddress {
// `folder` is one of the host's picture folders as the section joins it
// ("CUSTOMERS/", "DRIVER/", "/STAFF/hdthumb/", "" for products and brands).
QUrl inFolder(const QString &folder, const QString &fileName);
// The same under an explicit base, for code that holds its own.
QUrl inFolder(const QString &base, const QString &folder, const QString &fileName);
// An invoice photo: a path on the API host, joined to its root. Each segment
// is encoded on its own; a path that climbs (".." segment) gets no address.
QUrl onHost(const QString &path);
QUrl onHost(const QString &root, const QString &path);
// One file name as a path segment; empty for "." and "..".
QString segment(const QString &fileName);
}
