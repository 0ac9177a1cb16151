#pragma once

#include "AccountContext.h"

#include <functional>

// After a change on the server that the main box mirrors (a customer or a
// vendor added, edited, enabled or disabled, a new logo): the full
// reference-data download, awaited before the screen's next step. It is
// bound to the application, not to a screen, so the box catches up whatever
// the user does meanwhile; `done` runs once it has ended, whatever the outcome.
namespace ReferenceRefresh {
void afterChange(const AccountContext &ctx, std::function<void()> done);
}
