/*
 * Reads the side rail as a test sees it. railOf walks the layout holding the tiles and lists
 * tooltips and dividers in layout order, and tileNamed finds a tile by its tooltip.
 */
#pragma once

#include "widgets/SideNaviGation.h"

#include <QLayout>
#include <QStringList>
#include <QToolButton>

// The rail as the user sees it: labels in order, "|" for each divider.
inline QStringList railOf(const SideNaviGation &rail)
{
    QStringList out;
    const QList<QToolButton *> tiles = rail.tiles();
    if (tiles.isEmpty())
        return out;
    QLayout *column = tiles.first()->parentWidget()->layout();
    // Layout order, not the order of tiles(), gives the visible order. Items that are neither
    // divider nor tile are skipped.
    for (int i = 0; i < column->count(); ++i) {
        QWidget *w = column->itemAt(i)->widget();
        if (w && w->objectName() == QLatin1String("railDivider"))
            out << QStringLiteral("|");
        else if (w && w->objectName() == QLatin1String("railItem"))
            out << w->toolTip();
    }
    return out;
}

inline QToolButton *tileNamed(const SideNaviGation &rail, const QString &label)
{
    for (QToolButton *t : rail.tiles())
        if (t->toolTip() == label)
            return t;
    return nullptr;
}
