#include "AttendanceImagesDialog.h"
#include "PictureAddress.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "Navigator.h"
#include "widgets/PhotoGrid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AttendanceImagesDialog::AttendanceImagesDialog(const QString &staffNum, const QStringList &photos, QWidget *parent)
    : OverlayDialog(parent), m_photos(photos)
{
    setObjectName(QStringLiteral("attendanceImages"));
    setDismissOnTapOutside(true);
    auto *heading = new QLabel(QStringLiteral("Images for ") + staffNum);
    heading->setObjectName(QStringLiteral("imagesTitle"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    body()->addWidget(heading);
    if (photos.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No images found."));
        none->setObjectName(QStringLiteral("noImages"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumSize(420, 160);
        body()->addWidget(none);
    } else {
        // Painted, and fetched as seen: a shift may carry thousands of photos.
        auto *grid = new PhotoGrid;
        grid->setObjectName(QStringLiteral("photoGrid"));
        grid->setCells(2, QSize(260, 260), 8);
        grid->setPhotos(int(photos.size()), [photos](int i) { return photoUrl(photos.at(i)); });
        grid->setFixedSize(grid->sizeHint());
        body()->addWidget(grid);
    }
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setMinimumHeight(36);
    body()->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &OverlayDialog::reject);
}

QUrl AttendanceImagesDialog::photoUrl(const QString &name)
{
    // The server's folder is joined as it stands, two slashes and all.
    return PictureAddress::inFolder(QStringLiteral("/ATTENDANCE/HD/"), name);
}

QStringList AttendanceImagesDialog::photosOf(const ApiReply &reply)
{
    const QJsonValue response = reply.json.value(QStringLiteral("response"));
    const QJsonValue list = reply.json.value(QStringLiteral("accData"));
    QStringList photos;
    if (!reply.succeeded() || !response.isDouble() || response.toDouble() != 200 || !list.isArray())
        return photos;
    for (const QJsonValue &v : list.toArray())
        photos << JsonText::of(v.toObject(), QStringLiteral("data"));
    return photos;
}

void AttendanceImagesDialog::fetchAndShow(QWidget *origin, const AccountContext &ctx, const QJsonObject &record)
{
    FormFields fields = ApiClient::sessionFields(ctx);
    fields.append({{QStringLiteral("action"), QStringLiteral("DATE")},
                   {QStringLiteral("jobNumber"), JsonText::of(record, QStringLiteral("jobNumber"))}});
    const QString staffNum = JsonText::of(record, QStringLiteral("staffNum"));
    QPointer<QWidget> from(origin);
    ApiClient::post(
        QStringLiteral("roster/getAttendanceImgs.php"), fields, origin,
        [from, staffNum](const ApiReply &reply) {
            if (reply.isHttp200() && (!reply.isJson || !reply.hasBool(QStringLiteral("status"))))
                DebugLog::write(QStringLiteral("Error fetching images: ") + reply.describeFailure());
            const QStringList photos = photosOf(reply);
            DebugLog::write(QStringLiteral("Images: ") + photos.join(QStringLiteral(", ")));
            if (!from)
                return;
            auto *dialog = new AttendanceImagesDialog(staffNum, photos);
            dialog->open(from);
        },
        ApiClient::Timeout::None);
}
