#pragma once

#include "../AttendanceListScreen.h"

class OverlayDialog;

// The "Devices" tab: the active or the disabled clock-in devices; a card
// opens the device's details, from which it is enabled, disabled or edited.
class DeviceListScreen : public AttendanceListScreen
{
    Q_OBJECT
public:
    explicit DeviceListScreen(const AccountContext &ctx, QWidget *parent = nullptr);

    // "Device Details" for one record, over this screen.
    OverlayDialog *OpenPaxDialog(const QJsonObject &device);

protected:
    Card cardOf(const QJsonObject &device) const override;
    void onCardTapped(const QJsonObject &device) override { OpenPaxDialog(device); }
    QWidget *makeAddPage() override;
};
