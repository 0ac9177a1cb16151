/*
 * Turns a machine id into a device identifier through an HMAC-SHA256 keyed with a fixed
 * application key, keeping 32 hex digits. readWith prefers the given machine id, then the id kept
 * in the fallback file, and otherwise generates a UUID, saves it there and derives from that.
 * read() supplies the system's machine id and a file in the private data folder.
 */
#include "DeviceId.h"

#include "StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QSaveFile>
#include <QSysInfo>
#include <QUuid>

namespace {
const QByteArray appKey = QByteArrayLiteral("dovrelant-device-id-v1");
}

QString DeviceId::derive(const QByteArray &machineId)
{
    const QByteArray mac = QMessageAuthenticationCode::hash(machineId, appKey, QCryptographicHash::Sha256);
    // 32 hex digits are the first 16 of the MAC's 32 bytes.
    return QString::fromLatin1(mac.toHex().left(32));
}

QString DeviceId::readWith(const QByteArray &machineId, const QString &fallbackFile)
{
    if (!machineId.trimmed().isEmpty())
        return derive(machineId.trimmed());

    QFile existing(fallbackFile);
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray kept = existing.readAll().trimmed();
        if (!kept.isEmpty())
            return derive(kept);
    }
    const QByteArray made = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QDir().mkpath(QFileInfo(fallbackFile).absolutePath());
    // QSaveFile replaces the file only on commit(), so an interrupted write leaves no truncated id
    // behind.
    QSaveFile out(fallbackFile);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(made);
        out.commit();
    }
    return derive(made);
}

QString DeviceId::read()
{
    return readWith(QSysInfo::machineUniqueId(), StandardFolders::privateData() + QStringLiteral("/device-id"));
}
