/*
 * Adds one attendance record for POST /__control/roster. It checks that the staff member belongs
 * to the account, fills in defaults, then inserts the record and one photo row per picture inside
 * a transaction. Uploaded pictures are decoded, checked by UploadedPicture and written under
 * ATTENDANCE/HD before their rows go in; the demo pair comes from DemoPictures. A photo that fails
 * rolls the database back and answers status false with the reason.
 */
#include "RosterControl.h"

#include "DemoPictures.h"
#include "RowInserter.h"
#include "Sql.h"
#include "UploadedPicture.h"

#include <QDir>
#include <QFile>

namespace {

QJsonObject failed(const QString &why)
{
    return {{QStringLiteral("status"), false}, {QStringLiteral("message"), why}};
}

// A Base64 picture stored as ATTENDANCE/HD/job_<n>_<kind>.<ext>; the file
// name, or nothing with `problem` saying why.
std::optional<QString> savePhoto(const QString &pictureRoot, qint64 job, const QString &kind, const QString &base64,
                                 QString *problem)
{
    // With AbortOnBase64DecodingErrors an invalid character fails the decode; an empty result is
    // refused as well.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        *problem = QStringLiteral("is not a Base64 picture");
        return std::nullopt;
    }
    const QByteArray &bytes = decoded.decoded;
    QByteArray format;
    *problem = UploadedPicture::refusal(bytes, &format);
    if (!problem->isEmpty())
        return std::nullopt;
    // For example, job 42 with kind "out" gives job_42_out.<ext>.
    const QString name = QStringLiteral("job_%1_%2.%3").arg(job).arg(kind, UploadedPicture::extensionOf(format));
    const QString folder = pictureRoot + QStringLiteral("/ATTENDANCE/HD");
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *problem = QStringLiteral("could not be stored");
        return std::nullopt;
    }
    return name;
}

} // namespace

QJsonObject RosterControl::addRecord(QSqlDatabase db, const QString &pictureRoot, const FormFields &fields)
{
    const qint64 accNum = fields.value(QStringLiteral("accNum")).toLongLong();
    const qint64 staffNum = fields.value(QStringLiteral("staffNum")).toLongLong();
    // accNum and staffNum are parsed with toLongLong, so a field that is not a number becomes 0
    // and matches no staff row unless one has 0.
    if (!Sql::scalar(db, QStringLiteral("SELECT 1 FROM attendance_staff WHERE staffNum = ? AND accNum = ?"),
                     {staffNum, accNum})
             .isValid())
        return failed(QStringLiteral("no such staff member in that account"));
    const QString end = fields.value(QStringLiteral("endTime"));
    QString breaks = fields.value(QStringLiteral("breaksLen"));
    if (breaks.isEmpty())
        breaks = QStringLiteral("0");
    QString jobStatus = fields.value(QStringLiteral("jobStatus"));
    if (jobStatus.isEmpty())
        jobStatus = end.isEmpty() ? QStringLiteral("2") : QStringLiteral("3");
    const QString in = fields.value(QStringLiteral("inPhoto"));
    const QString out = fields.value(QStringLiteral("outPhoto"));
    const bool demoPhotos = fields.value(QStringLiteral("photos")) == QLatin1String("demo");

    db.transaction();
    RowInserter records(db, QStringLiteral("attendance_records"),
                        {QStringLiteral("accNum"), QStringLiteral("staffNum"), QStringLiteral("startTime"),
                         QStringLiteral("endTime"), QStringLiteral("breaksLen"), QStringLiteral("jobStatus")});
    // The new row's id is the job number that names the photos and their rows.
    const qint64 job = records.insert({accNum, staffNum, fields.value(QStringLiteral("startTime")), end, breaks, jobStatus});
    RowInserter photos(db, QStringLiteral("attendance_photos"),
                       {QStringLiteral("jobNumber"), QStringLiteral("accNum"), QStringLiteral("img"), QStringLiteral("kind")});
    QStringList names;
    // Photos are handled in, then out; an empty field means no photo of that kind.
    for (const auto &[kind, base64] : {std::pair{QStringLiteral("in"), in}, std::pair{QStringLiteral("out"), out}}) {
        if (base64.isEmpty())
            continue;
        QString problem;
        const auto name = savePhoto(pictureRoot, job, kind, base64, &problem);
        if (!name) {
            // Undoes the record and any earlier photo row in the database, so no half-added shift
            // is left behind.
            db.rollback();
            return failed(QStringLiteral("%1Photo %2").arg(kind, problem));
        }
        photos.insert({job, accNum, *name, kind});
        names << *name;
    }
    if (demoPhotos) {
        // The demo pair is drawn into the folder first, then linked by fixed file names.
        DemoPictures::write(pictureRoot);
        photos.insert({job, accNum, QStringLiteral("clock_in.png"), QStringLiteral("in")});
        photos.insert({job, accNum, QStringLiteral("clock_out.png"), QStringLiteral("out")});
    }
    db.commit();
    // The job number goes back as text.
    return {{QStringLiteral("status"), true}, {QStringLiteral("jobNumber"), QString::number(job)}};
}
