/*
 * Writes a file by creating a uniquely named hidden temporary beside the target, filling and
 * flushing it, then renaming it over the target name. Each failure returns an empty path with a
 * message, and QTemporaryFile deletes the temporary unless the rename succeeded.
 */
#include "PrivateFile.h"

#include <QDir>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

bool PrivateFile::isPlainName(const QString &name)
{
    // The tests look at the name alone, never resolving it against a folder: "a/../b" fails on its
    // separator.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && name.size() <= 200
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'))
           && !name.contains(QChar(0));
}

PrivateFile::Written PrivateFile::write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (folder.isEmpty())
        return {{}, QStringLiteral("there is no folder to keep the file in")};
    if (!isPlainName(name))
        return {{}, QStringLiteral("\"%1\" is not a plain file name").arg(name)};
    const QString path = QDir(folder).filePath(name);
    // QTemporaryFile makes a new file (never one that exists, nor a link's
    // target) readable by this user alone.
    QTemporaryFile part(QDir(folder).filePath(QStringLiteral(".") + name + QStringLiteral(".XXXXXX")));
    if (!part.open())
        return {{}, QStringLiteral("cannot create a file in %1: %2").arg(folder, part.errorString())};
    if (part.write(bytes) != bytes.size() || !part.flush())
        return {{}, QStringLiteral("cannot write %1: %2").arg(part.fileName(), part.errorString())};
    part.close();
    std::error_code ec;
    // std::filesystem::rename replaces whatever sits at the target path, a link included, rather
    // than writing through it.
    std::filesystem::rename(std::filesystem::path(part.fileName().toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec)
        return {{}, QStringLiteral("cannot write %1: %2").arg(path, QString::fromStdString(ec.message()))};
    // Turned off only after a successful rename. On every earlier return the destructor deletes
    // the partial temporary.
    part.setAutoRemove(false);
    return {path, {}};
}
