/*
 * Draws the demo's placeholder PNGs with QPainter. write picks a path, a palette colour and a
 * shape variant for each picture. paint skips any file already on disk, creates the missing
 * folders, and saves a 96-by-96 image of a coloured disc with a lighter inner shape.
 */
#include "DemoPictures.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Shapes only: text would need a font database, which a console program
// without a GUI application does not have.
void paint(const QString &path, QColor base, int variant)
{
    // A picture already on disk is never redrawn, so repeated calls only fill in the missing
    // files.
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(96, 96, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawEllipse(QRectF(6, 6, 84, 84));
    p.setBrush(base.lighter(170));
    // Only the variant modulo 4 matters, so variant 5 draws the same inner circle as variant 1.
    switch (variant % 4) {
    case 0: p.drawRect(QRectF(30, 30, 36, 36)); break;
    case 1: p.drawEllipse(QRectF(28, 28, 40, 40)); break;
    case 2: {
        QPainterPath tri;
        tri.moveTo(48, 22);
        tri.lineTo(74, 70);
        tri.lineTo(22, 70);
        tri.closeSubpath();
        p.drawPath(tri);
        break;
    }
    default: p.drawRoundedRect(QRectF(22, 38, 52, 20), 8, 8); break;
    }
    // The painter is ended before saving so the image is no longer being painted on when it is
    // written.
    p.end();
    img.save(path, "PNG");
}

} // namespace

void DemoPictures::write(const QString &root)
{
    // Each loop below offsets its index into these eight colours modulo 8, so the groups start on
    // different colours.
    const QColor palette[] = {QColor(0x6a1b9a), QColor(0x8e2430), QColor(0x2e7d32), QColor(0x1565c0),
                              QColor(0xef6c00), QColor(0x455a64), QColor(0xad1457), QColor(0x00838f)};
    paint(root + QStringLiteral("/COMPANY/cellars.png"), palette[0], 0);
    paint(root + QStringLiteral("/COMPANY/north.png"), palette[3], 1);
    for (int acc : {1001, 1002})
        paint(root + QStringLiteral("/COMPANY/%1/vendor_1.png").arg(acc), palette[5], 2);
    for (int i = 1; i <= 8; ++i)
        paint(root + QStringLiteral("/brand_%1.png").arg(i), palette[(i - 1) % 8], i);
    for (int i = 1; i <= 6; ++i)
        paint(root + QStringLiteral("/CUSTOMERS/cust_%1.png").arg(i), palette[(i + 2) % 8], i + 1);
    for (int i = 1; i <= 3; ++i)
        paint(root + QStringLiteral("/DRIVER/driver_%1.png").arg(i), palette[(i + 4) % 8], i + 2);
    for (int i = 1; i <= 2; ++i)
        paint(root + QStringLiteral("/INVOICES/photo_%1.png").arg(i), palette[(i + 6) % 8], i + 3);
    for (int i = 1; i <= 4; ++i)
        paint(root + QStringLiteral("/STAFF/hdthumb/staff_%1.png").arg(i), palette[(i + 1) % 8], i);
    paint(root + QStringLiteral("/ATTENDANCE/HD/clock_in.png"), palette[2], 1);
    paint(root + QStringLiteral("/ATTENDANCE/HD/clock_out.png"), palette[4], 3);
}
