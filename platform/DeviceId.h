#pragma once

#include <QString>

// A stable identifier of this machine for the server's `udid` field. The
// machine id itself is never handed out: it goes through an application-keyed
// hash. Where the machine has no id, a generated one is kept in fallbackFile.
class DeviceId
{
public:
    static QString read();
    static QString derive(const QByteArray &machineId);
    static QString readWith(const QByteArray &machineId, const QString &fallbackFile);
};
