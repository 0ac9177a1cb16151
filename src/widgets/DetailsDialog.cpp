/*
 * Builds a record's details dialog without opening it, and returns it together with the column
 * that holds the fields, so the caller can add its actions and connections first. The title and
 * the scroll area are held to six tenths of the window's width, and the scroll area to six tenths
 * of its height. Close rejects.
 */
#include "DetailsDialog.h"

#include "LongText.h"
#include "OverlayDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

DetailsDialog DetailsDialog::make(const QString &objectName, const QString &title, const QJsonObject &record,
                                  const DetailsTable::Rows &rows, const QSize &windowSize, qreal titleScale)
{
    auto *dialog = new OverlayDialog;
    dialog->setObjectName(objectName);
    dialog->setDismissOnTapOutside(true);
    // A title of any length keeps to the box's width.
    auto *heading = new ElidingLabel(title);
    // Same width as the scroll area, so a long title elides instead of widening the dialog.
    heading->setMaximumWidth(windowSize.width() * 6 / 10);
    QFont f = heading->font();
    f.setBold(true);
    if (titleScale != 1)
        f.setPointSizeF(f.pointSizeF() * titleScale);
    heading->setFont(f);
    dialog->body()->addWidget(heading);

    auto *scroll = new QScrollArea;
    // The inner widget is sized to the scroll area and grows past it only when its content needs
    // more room.
    scroll->setWidgetResizable(true);
    scroll->setFixedSize(windowSize.width() * 6 / 10, windowSize.height() * 6 / 10);
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->addWidget(new DetailsTable(record, rows));
    // The gap below the table is three hundredths of the window's height, so a window 800 high
    // gives 24.
    col->addSpacing(windowSize.height() * 3 / 100);
    scroll->setWidget(inner);
    dialog->body()->addWidget(scroll);

    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    dialog->body()->addWidget(close, 0, Qt::AlignRight);
    QObject::connect(close, &QPushButton::clicked, dialog, &OverlayDialog::reject);
    // Actions added to the returned column land after the gap, inside the scroll area.
    return {dialog, col};
}
