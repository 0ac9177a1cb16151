#include "HeapTuning.h"

#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Anonymous memory the process holds in huge pages, in kB.
qint64 hugeKilobytes()
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("AnonHugePages:"))
            return line.mid(14).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The process's resident memory, in kB.
qint64 residentKilobytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The kernel's flags of the mapping that holds `p`: "hg" where huge pages
// are asked for, "nh" where they are refused.
QList<QByteArray> flagsOfMappingHolding(const void *p)
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<quintptr>(p);
    bool inside = false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        bool ok1 = false, ok2 = false;
        const quintptr from = range.value(0).toULongLong(&ok1, 16), to = range.value(1).toULongLong(&ok2, 16);
        if (range.size() == 2 && ok1 && ok2)
            inside = from <= at && at < to; // a mapping's first line
        else if (inside && line.startsWith("VmFlags:"))
            return line.mid(8).simplified().split(' ');
    }
    return {};
}

} // namespace

// A round of the same checks in a process of its own, started with the
// environment given: the switch is read once per process.
bool heapTop(const QByteArray &tuning, QByteArray *flags)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DOVRELANT_HEAP_TUNING"), QString::fromLatin1(tuning));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--heap-top")});
    if (!child.waitForFinished(60000))
        return false;
    *flags = child.readAllStandardOutput().trimmed();
    return child.exitCode() == 0;
}

class TestHeapTuning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!thp.open(QIODevice::ReadOnly) || thp.readAll().contains("[never]") || hugeKilobytes() < 0)
            QSKIP("the kernel offers no transparent huge pages");
    }

    // A big block, as a download's reply is, lands on the heap's advised
    // range when the heap is tuned, and in a mapping of glibc's own, asking
    // for nothing, when the switch turns the tuning off.
    void bigBlocksLandOnTheAdvisedHeapUnlessSwitchedOff_data()
    {
        QTest::addColumn<QByteArray>("tuning");
        QTest::addColumn<bool>("advised");
        QTest::newRow("on by default") << QByteArray() << true;
        QTest::newRow("off") << QByteArray("off") << false;
        QTest::newRow("0") << QByteArray("0") << false;
    }
    void bigBlocksLandOnTheAdvisedHeapUnlessSwitchedOff()
    {
        QFETCH(QByteArray, tuning);
        QFETCH(bool, advised);
        QByteArray flags;
        QVERIFY(heapTop(tuning, &flags));
        QCOMPARE(flags.split(' ').contains("hg"), advised);
    }

    // Handing free memory back gives the pages of blocks let go of back to
    // the system, as the stand-in does after many big request bodies.
    void returningFreeMemoryGivesPagesBack()
    {
        HeapTuning::preferHugePages(); // as the programs start
        std::vector<char *> blocks;
        for (int i = 0; i < 48; ++i) {
            blocks.push_back(static_cast<char *>(std::malloc(1 << 20)));
            std::memset(blocks.back(), 1, 1 << 20);
        }
        const qint64 held = residentKilobytes();
        for (char *block : blocks)
            std::free(block);
        HeapTuning::returnFreeMemory();
        const qint64 after = residentKilobytes();
        QVERIFY2(held - after >= 32 * 1024, qPrintable(QStringLiteral("%1 kB held, %2 kB after").arg(held).arg(after)));
    }
};

int main(int argc, char **argv)
{
    if (argc == 2 && QByteArray(argv[1]) == "--heap-top") {
        // As the client starts, then one block of a big reply's size: the
        // flags of the mapping that holds it.
        HeapTuning::preferHugePages();
        auto *block = static_cast<char *>(std::malloc(16 << 20));
        std::memset(block, 1, 16 << 20);
        // Its middle: the block may start in the heap's first, older pages.
        std::printf("%s\n", flagsOfMappingHolding(block + (8 << 20)).join(' ').constData());
        std::free(block);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestHeapTuning test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_HeapTuning.moc"
