#pragma once

#include "../AttendanceListScreen.h"

class OverlayDialog;

// The "Locations" tab: the active or the disabled attendance locations; a
// card opens the location's details, from which it is enabled, disabled,
// shown on the map or edited.
class AttendanceLocationList : public AttendanceListScreen
{
    Q_OBJECT
public:
    explicit AttendanceLocationList(const AccountContext &ctx, QWidget *parent = nullptr);

    // "Location Details" for one record, over this screen.
    OverlayDialog *OpenPaxDialog(const QJsonObject &location);
    // Pushes the map at the location's position; nothing when either
    // coordinate is no number. The list does not read again after it.
    bool openMap(const QJsonObject &location);

protected:
    Card cardOf(const QJsonObject &location) const override;
    void onCardTapped(const QJsonObject &location) override { OpenPaxDialog(location); }
    QWidget *makeAddPage() override;
};
