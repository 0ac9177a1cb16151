#pragma once

#include "DetailsTable.h"

#include <QSize>

class OverlayDialog;
class QVBoxLayout;

// The dialog of one record's details: a bold title, the fields in a scroll
// area of six tenths of the window, the screen's own actions under them, and
// Close. Not yet opened, so the screen can add its actions and connect them.
struct DetailsDialog
{
    OverlayDialog *dialog;
    QVBoxLayout *column; // holds the fields and a gap; actions go after them

    static DetailsDialog make(const QString &objectName, const QString &title, const QJsonObject &record,
                              const DetailsTable::Rows &rows, const QSize &windowSize, qreal titleScale = 1);
};
