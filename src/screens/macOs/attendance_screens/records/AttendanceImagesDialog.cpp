#include "AttendanceImagesDialog.h"
#include "PictureAddress.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "Navigator.h"
#include "widgets/PhotoGrid.h"

#include "LongText.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <memory>
#include <utility>
#include <QVBoxLayout>

AttendanceImagesDialog::AttendanceImagesDialog(const QString &staffNum, const QStringList &photos, QWidget *parent)
    : OverlayDialog(parent), m_photos(photos)
{
    setObjectName(QStringLiteral("attendanceImages"));
    setDismissOnTapOutside(true);
    auto *heading = new QLabel(QStringLiteral("Images for ") + staffNum);
    heading->setTextFormat(Qt::PlainText);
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
    const QString jobNumber = JsonText::forField(record, QStringLiteral("jobNumber"));
    const QString staffNum = JsonText::forField(record, QStringLiteral("staffNum"));
    if (jobNumber.isEmpty()) {
        // Without its job the server has no photos to give: ask for none.
        DebugLog::write(QStringLiteral("Images: the record has no jobNumber"));
        (new AttendanceImagesDialog(staffNum, {}))->open(origin);
        return;
    }
    FormFields fields = ApiClient::sessionFields(ctx);
    fields.append({{QStringLiteral("action"), QStringLiteral("DATE")}, {QStringLiteral("jobNumber"), jobNumber}});
    // One photos dialog per record: taps while its reply is on the way, or
    // while its dialog is open, open nothing more.
    static QSet<QString> busy;
    // A record is its job, its staff and its times; its free texts may be
    // megabytes, not worth writing out for a key.
    const QString key = QStringList{jobNumber, staffNum, JsonText::forField(record, QStringLiteral("startTime")),
                                    JsonText::forField(record, QStringLiteral("endTime"))}
                            .join(QLatin1Char('\x1f'));
    if (busy.contains(key))
        return;
    busy.insert(key);
    // Holds the record's place while the reply is on the way; the screen's
    // end ends it too, as the reply is then never heard.
    auto *pending = new QObject(origin);
    QObject::connect(pending, &QObject::destroyed, [key] { busy.remove(key); });
    QPointer<QWidget> from(origin);
    ApiClient::post(
        QStringLiteral("roster/getAttendanceImgs.php"), fields, pending,
        [from, pending, staffNum, key](const ApiReply &reply) {
            if (reply.isHttp200() && (!reply.isJson || !reply.hasBool(QStringLiteral("status"))))
                DebugLog::write(QStringLiteral("Error fetching images: ") + reply.describeFailure());
            const QStringList photos = photosOf(reply);
            DebugLog::write(QStringLiteral("Images: %1, the first %2")
                                .arg(photos.size())
                                .arg(LongText::firstLine(photos.value(0), 80)));
            QObject::disconnect(pending, &QObject::destroyed, nullptr, nullptr);
            pending->deleteLater();
            if (!from) {
                busy.remove(key);
                return;
            }
            // The open dialog holds the place until it closes.
            auto *dialog = new AttendanceImagesDialog(staffNum, photos);
            // Closed, or gone with its window: whichever comes first, once.
            auto released = std::make_shared<bool>(false);
            auto release = [key, released] {
                if (!std::exchange(*released, true))
                    busy.remove(key);
            };
            QObject::connect(dialog, &OverlayDialog::finished, release);
            QObject::connect(dialog, &QObject::destroyed, release);
            dialog->open(from);
        },
        ApiClient::Timeout::None);
}
