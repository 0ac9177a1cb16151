#include "PictureAddress.h"
#include "TestServices.h"
#include "screens/macOs/attendance_screens/records/AttendanceImagesDialog.h"
#include "screens/macOs/attendance_screens/staff/StaffRequests.h"
#include "screens/macOs/drivers_screens/ListAllDrivers.h"
#include "screens/macOs/extra_screens/AccountList.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/invoice_screens/dailogs/ImageViewScreen.h"

#include <QJsonObject>
#include <QTest>
#include <functional>

namespace {
const QString host = QStringLiteral("http://127.0.0.1:9/");

// Each section's own way to its picture address, given a record's file name.
struct Section
{
    const char *name;
    QString folder; // the path the address must stay in
    std::function<QUrl(const QString &)> address;
};

QList<Section> sections()
{
    return {
        {"customers", "/IMGDATA/CUSTOMERS/",
         [](const QString &f) { return PictureAddress::inFolder(QStringLiteral("CUSTOMERS/"), f); }},
        {"products", "/IMGDATA/",
         [](const QString &f) { return ProductGridModel::pictureUrl({{QStringLiteral("img"), f}}); }},
        {"drivers", "/IMGDATA/DRIVER/",
         [](const QString &f) { return ListAllDrivers::photoUrl({{QStringLiteral("driverImg"), f}}); }},
        {"company logos", "/IMGDATA/COMPANY/",
         [](const QString &f) { return AccountList::logoUrl({{QStringLiteral("companyLogo"), f}}); }},
        {"staff", "/IMGDATA//STAFF/hdthumb/",
         [](const QString &f) { return StaffRequests::photoUrl({{QStringLiteral("Img"), f}}); }},
        {"attendance", "/IMGDATA//ATTENDANCE/HD/", [](const QString &f) { return AttendanceImagesDialog::photoUrl(f); }},
        {"invoice photos", "/uploads/",
         [](const QString &f) {
             return QUrl(ImageViewScreen::addressOf({{QStringLiteral("img"), QStringLiteral("uploads/") + f}}));
         }},
    };
}
} // namespace

// A file name the server sent is one path segment of its picture's address,
// whatever it holds: it can neither leave the picture folder nor cut the
// address short.
class TestPictureAddresses : public QObject
{
    Q_OBJECT

private slots:
    void hostileNamesStayInTheirFolder_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kept"); // the name as the server reads it back
        const QList<Section> all = sections();
        const QStringList names = {QStringLiteral("../../standin.sqlite"), QStringLiteral("a#b.png"),
                                   QStringLiteral("a?x=1.png"),          QStringLiteral("..%2F..%2Fx.png"),
                                   QStringLiteral("sub/../../x.png"),     QStringLiteral("ü b+c.png")};
        for (int s = 0; s < all.size(); ++s)
            for (const QString &n : names) {
                // A photo's path that climbs out of the host's folders gets no address at all.
                const bool refused = all[s].folder == "/uploads/" && n.split(u'/').contains(QStringLiteral(".."));
                QTest::addRow("%s %s", all[s].name, qPrintable(n)) << s << n << (refused ? QString() : n);
            }
    }

    void hostileNamesStayInTheirFolder()
    {
        QFETCH(int, section);
        QFETCH(QString, file);
        QFETCH(QString, kept);
        TestServices env(host);
        const Section s = sections().at(section);
        const QUrl url = s.address(file);
        if (kept.isNull()) {
            QVERIFY(url.isEmpty());
            return;
        }
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        // What a server resolves: dot segments applied, then the folder and one name.
        const QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
        QVERIFY2(path.startsWith(s.folder), qPrintable(path));
        const QString rest = path.mid(s.folder.size());
        QVERIFY2(!rest.contains(u'/'), qPrintable(path));
        QCOMPARE(QUrl::fromPercentEncoding(rest.toUtf8()), kept);
    }

    // No such name is a file: nothing is asked for (an empty one would ask for the folder).
    void emptyAndDotNamesGetNoAddress()
    {
        TestServices env(host);
        for (const Section &s : sections()) {
            if (QByteArray(s.name) == "invoice photos")
                continue;
            for (const QString &none : {QString(), QStringLiteral("."), QStringLiteral("..")})
                QVERIFY2(s.address(none).isEmpty(), qPrintable(QStringLiteral("%1 \"%2\"").arg(s.name, none)));
        }
        QVERIFY(PictureAddress::onHost(host, QStringLiteral("a/../../standin.sqlite")).isEmpty());
        // A photo path keeps its folders and its final "/".
        QCOMPARE(PictureAddress::onHost(host, QStringLiteral("up/2024/a b.png")).toString(QUrl::FullyEncoded),
                 host + QStringLiteral("up/2024/a%20b.png"));
        QCOMPARE(PictureAddress::onHost(host, QStringLiteral("up/")).toString(QUrl::FullyEncoded), host + QStringLiteral("up/"));
    }
};

QTEST_MAIN(TestPictureAddresses)
#include "tst_PictureAddresses.moc"
