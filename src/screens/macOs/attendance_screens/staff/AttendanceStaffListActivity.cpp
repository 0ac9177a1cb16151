/*
 * Shows the staff records of one status from roster/getStaff.php, searched by Name, as cards with
 * the member's photo, staff number and email. Tapping a card opens a details dialog with a round
 * photo that can be tapped, an Edit Staff button that pushes the update page, and a status button
 * that posts to roster/enableDisableStaff.php. A tapped photo leads to a picture choice.
 * uploadPhoto sends the chosen picture to roster/updateStaffImg.php. On success the dialog closes
 * and the list reloads.
 */
#include "AttendanceStaffListActivity.h"

#include "../AttendanceDialog.h"
#include "ApiClient.h"
#include "JsonText.h"
#include "NetworkImage.h"
#include "OverlayDialog.h"
#include "StaffRequests.h"
#include "UpdateAttendanceStaff.h"
#include "widgets/PictureUpload.h"
#include "widgets/TapFilter.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The status string picks which state the list reads: the staff hub passes "0" for Staff List and
// "1" for Disabled Staff.
AttendanceStaffListActivity::AttendanceStaffListActivity(const AccountContext &ctx, const QString &status, QWidget *parent)
    : AttendanceListScreen(ctx,
                           {QStringLiteral("roster/getStaff.php"), QStringLiteral("Name"),
                            QStringLiteral("Search Staff by name"), std::nullopt, status},
                           parent)
{
}

Card AttendanceStaffListActivity::cardOf(const QJsonObject &staff) const
{
    Card c;
    c.lead = Card::Lead::Picture;
    c.picture = StaffRequests::photoUrl(staff);
    c.leadColour = Qt::white; // no photo, or none to be had: a white circle
    c.title = JsonText::of(staff, QStringLiteral("Name"));
    c.lines = {{0xF2C2, JsonText::of(staff, QStringLiteral("staffNum"))},
               {0xF0E0, JsonText::of(staff, QStringLiteral("email"))}};
    c.dot = statusColour(staff);
    return c;
}

OverlayDialog *AttendanceStaffListActivity::OpenPaxDialog(const QJsonObject &staff)
{
    const DetailsDialog details =
        AttendanceDialog::make(this, QStringLiteral("staffDetails"), QStringLiteral("Staff Details"), staff,
                               {{QStringLiteral("Name :"), QStringLiteral("Name")},
                                {QStringLiteral("Mobile :"), QStringLiteral("mobile")},
                                {QStringLiteral("Email :"), QStringLiteral("email")},
                                {QStringLiteral("staffCode :"), QStringLiteral("staffCode")},
                                {QStringLiteral("Wage Per Hour $ :"), QStringLiteral("perHourWage")},
                                {QStringLiteral("Max Shift Length :"), QStringLiteral("maxShiftLen")}});
    OverlayDialog *dialog = details.dialog;
    auto *photo = new NetworkImage;
    photo->setObjectName(QStringLiteral("staffPhoto"));
    photo->setCircle(true);
    photo->setFit(NetworkImage::Fit::Cover);
    photo->setPlaceholderColour(Qt::white);
    photo->setFixedSize(140, 140);
    photo->setCursor(Qt::PointingHandCursor);
    photo->setToolTip(QStringLiteral("Upload a new photo"));
    photo->setUrl(StaffRequests::photoUrl(staff));
    // The photo is inserted at position 1 rather than appended, so it sits right after the body's
    // first item.
    dialog->body()->insertWidget(1, photo, 0, Qt::AlignHCenter);

    auto *edit = AttendanceDialog::button(QStringLiteral("Edit Staff"), QStringLiteral("editStaff"), 0xF044);
    // After an enable or disable the list reloads, so the member moves to the other tab's list.
    QPushButton *status = AttendanceDialog::statusButton(dialog, this, context(), QStringLiteral("roster/enableDisableStaff.php"),
                                                         QStringLiteral("staffNum"), staff, [this] { reload(); });
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(edit);
    row->addSpacing(24);
    row->addWidget(status);
    row->addStretch();
    details.column->addLayout(row);
    details.column->addStretch();
    // open becomes null once the dialog is destroyed. A picture chosen after that is not sent, and
    // PictureUpload::uploaded is called instead.
    QPointer<OverlayDialog> open(dialog);
    TapFilter::onTap(photo, [this, photo, staff, open] {
        PictureUpload::choose(photo, [this, staff, open, photo](const PictureUpload::Choice &choice) {
            // A cancelled choice sends nothing and leaves the photo as it was.
            if (!choice.accepted())
                return;
            if (open)
                uploadPhoto(open, staff, choice.imgData, photo);
            else
                PictureUpload::uploaded(photo);
        });
    });
    // The dialog stays under the edit page; the list behind it reads again when the page closes.
    connect(edit, &QPushButton::clicked, this,
            [this, staff] { pushReloadingOnClose(new UpdateAttendanceStaff(context(), staff)); });
    dialog->open(this);
    return dialog;
}

void AttendanceStaffListActivity::uploadPhoto(OverlayDialog *dialog, const QJsonObject &staff, const QString &imgData,
                                              QWidget *photo)
{
    // The session fields come first, followed by the image data and the member's staffNum as form
    // text.
    FormFields fields = ApiClient::sessionFields(context());
    fields.append({{QStringLiteral("imgData"), imgData},
                   {QStringLiteral("staffNum"), JsonText::forField(staff, QStringLiteral("staffNum"))}});
    QPointer<OverlayDialog> open(dialog);
    QPointer<QWidget> picture(photo);
    // Taken before the post, from the record as it was when the dialog opened, so the address that
    // is marked replaced is the one the cards were showing.
    const QUrl old = StaffRequests::photoUrl(staff);
    ApiClient::post(QStringLiteral("roster/updateStaffImg.php"), fields, this, [this, open, old, picture](const ApiReply &reply) {
        if (!reply.succeeded()) {
            PictureUpload::uploaded(picture);
            return;
        }
        // A server that keeps the file name shows the new photo there now.
        if (!old.isEmpty())
            PictureUpload::replaced(old);
        // The dialog closes with its photo still shut: the upload is done.
        if (open)
            open->accept();
        // The reload runs even when the dialog has already gone, because the list belongs to this
        // screen, not to the dialog.
        reload();
    });
}
