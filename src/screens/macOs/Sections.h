#pragma once

#include "widgets/SideNaviGation.h"

// The one table of the sections: each one's tile (label, icon, the levels
// that see it and its divider) and the home its tile opens, in rail order,
// with "Change Account" last. Only this file knows every section's home;
// the rail and the screens reach them through what install() hands down.
namespace Sections {
SideNaviGation::Sections table();

// Hands the table to the layers below, at start-up: every rail made from now
// on offers it.
void install();
} // namespace Sections
