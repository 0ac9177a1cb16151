/*
 * Checks StandardFolders::privateTemporary and PrivateFile::write, which keep customer files in a
 * folder only the current user may open. init points TMPDIR at the test's own temporary folder
 * before each test and cleanup restores it, so the private folder is made under m_tmp. The tests
 * plant links and folders where the code expects to write and check it neither follows nor writes
 * through them, that names cannot leave the folder, and that a failure comes back as an error text
 * with an empty path.
 */
#include "PrivateFile.h"
#include "StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every group and other permission bit; a private file or folder masked with it must give no bits
// at all.
constexpr QFileDevice::Permissions othersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Gives the whole file, or empty bytes when it cannot be opened.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Pick sheets and saved photos hold customer data.
class TestPrivateFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // TMPDIR as it was before each test, put back by cleanup.
    QByteArray m_oldTmp;

private slots:
    void init()
    {
        // The temporary folder of these tests is their own.
        m_oldTmp = qgetenv("TMPDIR");
        // init and cleanup run around every test function, so each one sees TMPDIR pointing at
        // m_tmp.
        qputenv("TMPDIR", m_tmp.path().toUtf8());
    }

    void cleanup()
    {
        qputenv("TMPDIR", m_oldTmp);
    }

    void theFolderIsThisUsersAlone()
    {
        const QString folder = StandardFolders::privateTemporary();
        QVERIFY(folder.startsWith(m_tmp.path()));
        const QFileInfo info(folder);
        QVERIFY(info.isDir() && !info.isSymLink());
        QCOMPARE(info.permissions() & othersMay, QFileDevice::Permissions());
        // A second call gives the same folder, already made and private.
        QCOMPARE(StandardFolders::privateTemporary(), folder);
    }

    void aFolderTakenUnderItsNameIsNotUsed()
    {
        QTemporaryDir planted;
        const QString usual = StandardFolders::privateTemporary();
        // The usual folder is removed and a link to another directory put in its place.
        QVERIFY(QDir(usual).removeRecursively());
        QVERIFY(QFile::link(planted.path(), usual)); // somebody's link where our folder goes
        // privateTemporary must then choose another path that is a real directory with owner-only
        // bits, and a write lands there while the planted directory stays empty.
        const QString folder = StandardFolders::privateTemporary();
        QVERIFY(!folder.isEmpty());
        QVERIFY(folder != usual);
        QVERIFY(!QFileInfo(folder).isSymLink());
        QCOMPARE(QFileInfo(folder).permissions() & othersMay, QFileDevice::Permissions());
        QVERIFY(PrivateFile::write(folder, "photo_1.png", "x").path.startsWith(folder));
        QVERIFY(QDir(planted.path()).isEmpty());
        // QFile::remove on a link removes the link, not its target, so later tests find the usual
        // path free.
        QFile::remove(usual);
    }

    void aPlantedLinkIsReplacedNotFollowed()
    {
        const QString folder = StandardFolders::privateTemporary();
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("victim.txt");
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("keep me") == 7);
        f.close();
        // A link to a file outside the folder sits at the very name about to be written.
        QVERIFY(QFile::link(victim, folder + "/photo_9.png"));

        // write replaces the link with a new file instead of writing through it: the target keeps
        // its seven bytes and the path is no longer a link.
        const PrivateFile::Written w = PrivateFile::write(folder, "photo_9.png", "picture bytes");
        QCOMPARE(w.path, folder + "/photo_9.png");
        QVERIFY(w.error.isEmpty());
        QCOMPARE(contentOf(victim), QByteArray("keep me"));
        QVERIFY(!QFileInfo(w.path).isSymLink());
        QCOMPARE(contentOf(w.path), QByteArray("picture bytes"));
        QCOMPARE(QFileInfo(w.path).permissions() & othersMay, QFileDevice::Permissions());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1); // nothing half-written left
    }

    void namesNeverLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../x.png";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("backslash") << "..\\x.png";
        QTest::newRow("drive") << "C:x.png";
        QTest::newRow("empty") << "";
    }

    void namesNeverLeaveTheFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // Each of these names would leave the folder or name no file; write refuses it with an
        // error and an empty path and creates nothing.
        const PrivateFile::Written w = PrivateFile::write(dir.path(), name, "x");
        QVERIFY(w.path.isEmpty());
        QVERIFY(!w.error.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void aFailedWriteNamesItsCause()
    {
        QTemporaryDir dir;
        // A directory holding a subfolder takes the target name.
        QVERIFY(QDir().mkpath(dir.filePath("sheet.pdf/occupied")));
        const PrivateFile::Written w = PrivateFile::write(dir.path(), "sheet.pdf", "x");
        QVERIFY(w.path.isEmpty());
        // The error text carries the system's reason for the failure.
        QVERIFY2(w.error.contains("Is a directory"), qPrintable(w.error));
        // No file at all is left behind after the failed write.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
};

QTEST_MAIN(TestPrivateFile)
#include "tst_PrivateFile.moc"
