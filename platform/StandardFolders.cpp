/*
 * Resolves the platform's writable locations through QStandardPaths and creates each folder before
 * returning it, narrowing data, cache and config to owner-only permissions. privateTemporary asks
 * for a per-user folder under the temporary location and returns it only when it is a real
 * directory of this user that nobody else can enter. Otherwise it falls back to a new unique
 * folder, kept in a function-static and checked again on each call.
 */
#include "StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// An empty path or a failed mkpath gives an empty result. mkpath succeeds on an existing folder,
// so the owner-only permissions are set again on every call.
QString ensure(const QString &path, bool ownerOnly = false)
{
    if (path.isEmpty())
        return {};
    if (!QDir().mkpath(path))
        return {};
    if (ownerOnly)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}
} // namespace

QString StandardFolders::documents()
{
    return ensure(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString StandardFolders::temporary()
{
    return ensure(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

QString StandardFolders::privateData()
{
    return ensure(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), true);
}

QString StandardFolders::cache()
{
    return ensure(QStandardPaths::writableLocation(QStandardPaths::CacheLocation), true);
}

QString StandardFolders::config()
{
    return ensure(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), true);
}

namespace {
// Ours, a real folder (not a link), and closed to everybody else.
bool isOwnClosedFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow links, so a link at the name fails the directory test, and a folder of
    // another effective user is refused.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
#else
    // The temporary folder is the user's own here.
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
#endif
}
} // namespace

QString StandardFolders::privateTemporary()
{
    static QString fallback;
    const QString base = temporary();
    if (base.isEmpty())
        return {};
#ifdef Q_OS_UNIX
    const QString usual = base + QStringLiteral("/dovrelant-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(usual).constData(), 0700);
#else
    const QString usual = base + QStringLiteral("/dovrelant");
    QDir().mkpath(usual);
#endif
    if (isOwnClosedFolder(usual))
        return usual;
    if (fallback.isEmpty() || !isOwnClosedFolder(fallback)) {
        // Somebody else holds the usual name: a new folder, made owner-only.
        QTemporaryDir dir(base + QStringLiteral("/dovrelant-XXXXXX"));
        dir.setAutoRemove(false);
        fallback = dir.isValid() && isOwnClosedFolder(dir.path()) ? dir.path() : QString();
    }
    return fallback;
}
