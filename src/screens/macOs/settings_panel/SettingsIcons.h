#pragma once

#include <QIcon>

// The settings tabs' small line icons, drawn from vector shapes so they need
// no icon font.
namespace SettingsIcons {
QIcon alarmClock();
QIcon gear();
QIcon printer();
}
