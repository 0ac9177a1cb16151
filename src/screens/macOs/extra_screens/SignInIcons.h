#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Small icons of the sign-in screens, painted so they need no icon font.
namespace SignInIcons {
QIcon mail();
QIcon sms();
QIcon backspace();
QPixmap checkMark(int size, const QColor &colour);
QPixmap cross(int size, const QColor &colour);
}
