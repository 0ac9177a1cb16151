// Compiled into every program that links the test support: it starts as the
// client does, with the screens' tables handed down before the first screen
// is made.
#include "screens/macOs/Sections.h"

#include <QCoreApplication>

namespace {
void installScreens()
{
    Sections::install();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installScreens)
