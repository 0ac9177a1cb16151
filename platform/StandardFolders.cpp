#include "StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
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
