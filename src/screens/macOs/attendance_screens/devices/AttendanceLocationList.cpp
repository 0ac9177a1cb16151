/*
 * Specialises the shared list screen for attendance locations read from getAttendanceLocations.php
 * and searched by placeName. Each card shows name, accuracy and id with the status dot. A tapped
 * card opens a details dialog with three actions: show the location on the map, enable or disable
 * it through enableDisableLocation.php (after which the list reloads), or push the edit page,
 * after whose closing the list reads again. The add button pushes an AddNewLocation page.
 */
#include "AttendanceLocationList.h"

#include "../AttendanceChecks.h"
#include "../AttendanceDialog.h"
#include "AddNewLocation.h"
#include "JsonText.h"
#include "MapPage.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "updateLocationDetails.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// No status is given in the setup, so the screen starts on its default "0", the active locations.
AttendanceLocationList::AttendanceLocationList(const AccountContext &ctx, QWidget *parent)
    : AttendanceListScreen(ctx,
                           {QStringLiteral("roster/getAttendanceLocations.php"), QStringLiteral("placeName"),
                            QStringLiteral("Search Locations"),
                            Buttons{QStringLiteral("Add New Location"), QStringLiteral("Active Locations"),
                                    QStringLiteral("Disabled Locations"), 0xF00D}},
                           parent)
{
}

Card AttendanceLocationList::cardOf(const QJsonObject &location) const
{
    Card c;
    c.title = QStringLiteral("Name : ") + JsonText::of(location, QStringLiteral("placeName"));
    c.lines = {{0, QStringLiteral("Accuracy : ") + JsonText::of(location, QStringLiteral("accuracy"))},
               {0, QStringLiteral("ID : ") + JsonText::of(location, QStringLiteral("locationID"))}};
    // The dot follows the record's own status field, green for "0" and red otherwise.
    c.dot = statusColour(location);
    return c;
}

QWidget *AttendanceLocationList::makeAddPage()
{
    return new AddNewLocation(context());
}

bool AttendanceLocationList::openMap(const QJsonObject &location)
{
    // The coordinates are parsed from the record's text; a parse that gives nothing, or an
    // infinite or NaN result, makes the method return false without pushing anything.
    const auto latitude = AttendanceChecks::decimal(JsonText::of(location, QStringLiteral("latitude")));
    const auto longitude = AttendanceChecks::decimal(JsonText::of(location, QStringLiteral("longitude")));
    if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude))
        return false;
    // With no Navigator above this screen there is nowhere to push the map, which is also reported
    // as false.
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return false;
    // The map is pushed directly rather than through pushReloadingOnClose, so closing it does not
    // read the list again.
    nav->push(new MapPage(context(), GeoPoint{*latitude, *longitude}));
    return true;
}

OverlayDialog *AttendanceLocationList::OpenPaxDialog(const QJsonObject &location)
{
    // Each pair is a shown label and the record key whose value appears beside it.
    const DetailsDialog details =
        AttendanceDialog::make(this, QStringLiteral("locationDetails"), QStringLiteral("Location Details"), location,
                               {{QStringLiteral("Name :"), QStringLiteral("placeName")},
                                {QStringLiteral("locationID :"), QStringLiteral("locationID")},
                                {QStringLiteral("latitude :"), QStringLiteral("latitude")},
                                {QStringLiteral("longitude :"), QStringLiteral("longitude")}});
    // The rule colour is changed only when the dialog holds a DetailsTable; otherwise the table is
    // left as made.
    if (auto *table = details.dialog->findChild<DetailsTable *>())
        table->setRuleColour(QColor(0x9e, 0x9e, 0x9e));
    OverlayDialog *dialog = details.dialog;
    auto *map = AttendanceDialog::button(QStringLiteral("Edit Location on Map"), QStringLiteral("editOnMap"), 0xF3C5);
    // The status button posts to enableDisableLocation.php with the record's locationID, and its
    // closure reloads the list so the changed location moves to the other filter.
    QPushButton *status = AttendanceDialog::statusButton(
        dialog, this, context(), QStringLiteral("roster/enableDisableLocation.php"), QStringLiteral("locationID"), location,
        [this] { reload(); });
    auto *edit = AttendanceDialog::button(QStringLiteral("Edit Details"), QStringLiteral("editDetails"), 0xF3C5);
    // The map and status buttons sit side by side, centred by stretches on both sides; a grey rule
    // and the centred edit button follow beneath.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(map);
    row->addSpacing(24);
    row->addWidget(status);
    row->addStretch();
    details.column->addLayout(row);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
    details.column->addWidget(rule);
    details.column->addWidget(edit, 0, Qt::AlignHCenter);
    details.column->addStretch();
    // Both closures capture the record by value, so they act on the location as it was when the
    // dialog opened, even after the list has reloaded.
    connect(map, &QPushButton::clicked, this, [this, location] { openMap(location); });
    // The dialog stays under the edit page; the list behind it reads again when the page closes.
    connect(edit, &QPushButton::clicked, this, [this, location] {
        pushReloadingOnClose(new updateLocationDetails(context(), location));
    });
    // The dialog opens over this screen, and the pointer is returned so the caller can reach its
    // buttons.
    dialog->open(this);
    return dialog;
}
