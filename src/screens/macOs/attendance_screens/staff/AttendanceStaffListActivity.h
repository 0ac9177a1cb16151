#pragma once

#include "../AttendanceListScreen.h"

class OverlayDialog;

// The "Staff List" and "Disabled Staff" tabs: the staff of one state with
// their photos; a card opens the member's details, from which the photo is
// replaced, the member edited, enabled or disabled.
class AttendanceStaffListActivity : public AttendanceListScreen
{
    Q_OBJECT
public:
    AttendanceStaffListActivity(const AccountContext &ctx, const QString &status, QWidget *parent = nullptr);

    // "Staff Details" for one record, over this screen.
    OverlayDialog *OpenPaxDialog(const QJsonObject &staff);
    // Sends a new photo for the member; on success the dialog closes and the
    // list reads again. The photo, when given, takes taps again after a failure.
    void uploadPhoto(OverlayDialog *dialog, const QJsonObject &staff, const QString &imgData, QWidget *photo = nullptr);

protected:
    Card cardOf(const QJsonObject &staff) const override;
    void onCardTapped(const QJsonObject &staff) override { OpenPaxDialog(staff); }
};
