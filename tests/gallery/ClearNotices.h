#pragma once

#include "BottomBar.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "Toast.h"

#include <QLabel>

// What a screen left over the window (its dialogs, a toast, a bar) goes
// with it, so the next screen is opened on a clear window.
inline void clearNotices(Navigator *nav, QWidget *window)
{
    for (OverlayDialog *d : nav->dialogs())
        d->reject();
    for (QLabel *notice : window->findChildren<QLabel *>()) {
        if (qobject_cast<Toast *>(notice) || qobject_cast<BottomBar *>(notice))
            delete notice;
    }
}
