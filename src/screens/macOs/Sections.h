#pragma once

#include "screens/macOs/extra_screens/SignInPage.h"
#include "widgets/SideNaviGation.h"

// The one table of the sections: each one's tile (label, icon, the levels
// that see it and its divider) and the home its tile opens, in rail order,
// with "Change Account" last; and the screens of the sign-in steps. Only
// this file knows every section's home; the rail and the screens reach them
// through what install() hands down.
namespace Sections {
SideNaviGation::Sections table();
QWidget *signInStep(SignInPage::Step step);

// Hands both to the layers below, at start-up: every rail made from now on
// offers the table, and each sign-in step opens the next through it.
void install();
} // namespace Sections
