/*
 * Specialises the shared list screen for devices read from listAllDevices.php and searched by
 * deviceName. Each card is titled by the name, with the e-mail and number beneath and the status
 * dot. A tapped card opens device details with an edit button and an enable or disable button. The
 * status change reloads the list, and the edit page reloads it when it closes. The add button
 * pushes AddNewDevice.
 */
#include "DeviceListScreen.h"

#include "../AttendanceDialog.h"
#include "AddNewDevice.h"
#include "JsonText.h"
#include "OverlayDialog.h"
#include "UpdateAttendanceDevice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The disabled-devices button takes glyph 0xF05E, where the location list keeps 0xF00D.
DeviceListScreen::DeviceListScreen(const AccountContext &ctx, QWidget *parent)
    : AttendanceListScreen(ctx,
                           {QStringLiteral("roster/listAllDevices.php"), QStringLiteral("deviceName"),
                            QStringLiteral("Search Devices"),
                            Buttons{QStringLiteral("Add Device"), QStringLiteral("Active Devices"),
                                    QStringLiteral("Disabled Devices"), 0xF05E}},
                           parent)
{
}

Card DeviceListScreen::cardOf(const QJsonObject &device) const
{
    Card c;
    // The card title and lines are the bare values, without the labels the location cards add.
    c.title = JsonText::of(device, QStringLiteral("deviceName"));
    c.lines = {{0, JsonText::of(device, QStringLiteral("deviceEmail"))},
               {0, JsonText::of(device, QStringLiteral("deviceNum"))}};
    c.dot = statusColour(device);
    return c;
}

QWidget *DeviceListScreen::makeAddPage()
{
    return new AddNewDevice(context());
}

OverlayDialog *DeviceListScreen::OpenPaxDialog(const QJsonObject &device)
{
    const DetailsDialog details =
        AttendanceDialog::make(this, QStringLiteral("deviceDetails"), QStringLiteral("Device Details"), device,
                               {{QStringLiteral("Name :"), QStringLiteral("deviceName")},
                                {QStringLiteral("deviceEmail :"), QStringLiteral("deviceEmail")},
                                {QStringLiteral("deviceNum :"), QStringLiteral("deviceNum")},
                                {QStringLiteral("timeZone :"), QStringLiteral("timeZone")}});
    OverlayDialog *dialog = details.dialog;
    auto *edit = AttendanceDialog::button(QStringLiteral("Edit Device"), QStringLiteral("editDevice"), 0xF044);
    // Devices are identified to enableDisableDevice.php by their deviceNum, and the closure
    // reloads the list once the status has changed.
    QPushButton *status = AttendanceDialog::statusButton(dialog, this, context(), QStringLiteral("roster/enableDisableDevice.php"),
                                                         QStringLiteral("deviceNum"), device, [this] { reload(); });
    // The edit and status buttons sit side by side, centred by stretches on both sides.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(edit);
    row->addSpacing(24);
    row->addWidget(status);
    row->addStretch();
    details.column->addLayout(row);
    details.column->addStretch();
    // The dialog stays under the edit page and keeps the values it opened with.
    connect(edit, &QPushButton::clicked, this, [this, device] {
        // This page takes the record first and the context second, the reverse of the other pages
        // here.
        pushReloadingOnClose(new UpdateAttendanceDevice(device, context()));
    });
    // The dialog opens over this screen, and the pointer is returned so the caller can reach its
    // buttons.
    dialog->open(this);
    return dialog;
}
