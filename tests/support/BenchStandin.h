#pragma once

#include "DemoStandin.h"

#include <QStringList>
#include <cstdio>

namespace BenchStandin {
// The stand-in over its large data set at `scale` times its size, with the
// demo user signed in; says why on stderr when it could not be had.
inline bool startLarge(DemoStandin &standin, double scale, const QString &accountLevel, bool demoData = false)
{
    QStringList args;
    if (demoData)
        args << QStringLiteral("--demo");
    args << QStringLiteral("--large") << QStringLiteral("--scale") << QString::number(scale);
    if (standin.start(args, accountLevel))
        return true;
    std::fprintf(stderr, "stand-in did not start or did not sign the demo user in\n");
    return false;
}
} // namespace BenchStandin
