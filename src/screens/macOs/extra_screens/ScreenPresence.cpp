/*
 * Walks from the screen up its parent chain, so a widget inside a stacked screen counts as
 * present. It answers false when there is no navigator.
 */
#include "ScreenPresence.h"

#include "Navigator.h"

#include <QWidget>

bool ScreenPresence::isOnStack(const QWidget *screen)
{
    Navigator *nav = Navigator::of(screen);
    if (!screen || !nav)
        return false;
    const auto stack = nav->screens();
    for (const QWidget *w = screen; w; w = w->parentWidget())
        if (stack.contains(const_cast<QWidget *>(w)))
            return true;
    return false;
}
