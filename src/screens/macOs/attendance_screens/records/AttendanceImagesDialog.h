#pragma once

#include "AccountContext.h"
#include "OverlayDialog.h"

#include <QJsonObject>
#include <QStringList>
#include <QUrl>

struct ApiReply;

// The clock photos of one shift, "Images for <staffNum>": two columns of
// photos cropped to their cells, scrolling, or "No images found.". The photos are asked
// for first (no time-out) and the dialog opens when the answer, or the
// failure, has come; only an answer with `response` the number 200 counts.
class AttendanceImagesDialog : public OverlayDialog
{
    Q_OBJECT
public:
    AttendanceImagesDialog(const QString &staffNum, const QStringList &photos, QWidget *parent = nullptr);

    static void fetchAndShow(QWidget *origin, const AccountContext &ctx, const QJsonObject &record);
    // The photo file names of a reply: empty unless it fully succeeded.
    static QStringList photosOf(const ApiReply &reply);
    static QUrl photoUrl(const QString &name);

    const QStringList &photos() const { return m_photos; }

private:
    QStringList m_photos;
};
