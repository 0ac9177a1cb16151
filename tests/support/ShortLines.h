#pragma once

#include <QString>
#include <QStringList>

// A text of `count` short lines ("Line 1" to "Line <count>"): tall, never wide.
inline QString shortLines(int count)
{
    QStringList out;
    out.reserve(count);
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("Line %1").arg(i);
    return out.join(QLatin1Char('\n'));
}
