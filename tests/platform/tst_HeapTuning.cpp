#include "HeapTuning.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <sys/mman.h>
#include <vector>
#include <unistd.h>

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

// The flags of the heap's free top, where the next big blocks go.
QList<QByteArray> flagsOfTheHeapTop()
{
    return flagsOfMappingHolding(static_cast<char *>(sbrk(0)) - (1 << 20));
}

// The end of the heap's highest resident page, and the heap's end.
std::pair<const char *, const char *> heapResidentEnd()
{
    const QList<QByteArray> flags = flagsOfTheHeapTop(); // the mapping is there
    auto *const end = static_cast<char *>(sbrk(0));
    QFile f(QStringLiteral("/proc/self/maps"));
    if (flags.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        if (range.size() != 2)
            continue;
        auto *const from = reinterpret_cast<char *>(range[0].toULongLong(nullptr, 16));
        auto *const to = reinterpret_cast<char *>(range[1].toULongLong(nullptr, 16));
        if (!(from < end && end <= to))
            continue;
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> resident(std::size_t(end - from) / page);
        if (mincore(from, resident.size() * page, resident.data()) != 0)
            return {};
        std::size_t top = resident.size();
        while (top > 0 && !(resident[top - 1] & 1))
            --top;
        return {from + top * page, end};
    }
    return {};
}

// What a long document does to the heap: many blocks, each touched at a
// few places only, held until the work ends. Returns the huge pages the
// work added, in kB.
qint64 hugePagesAddedBySparseWork()
{
    const qint64 before = hugeKilobytes();
    std::vector<char *> blocks;
    for (int i = 0; i < 24; ++i) {
        auto *block = static_cast<char *>(std::malloc(1 << 20)); // on the heap, below its mapping threshold
        for (int at = 0; at < (1 << 20); at += 256 << 10)
            block[at] = char(i);
        blocks.push_back(block);
    }
    const qint64 after = hugeKilobytes();
    for (char *block : blocks)
        std::free(block);
    return after - before;
}
} // namespace

class TestHeapTuning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!thp.open(QIODevice::ReadOnly) || thp.readAll().contains("[never]") || hugeKilobytes() < 0)
            QSKIP("the kernel offers no transparent huge pages");
        HeapTuning::preferHugePages(); // as the client starts
    }

    void ordinaryPagesKeepSparseWorkSmall()
    {
        // Without the scope the same work is made of huge pages: the
        // figures below measure what they claim.
        const qint64 unscoped = hugePagesAddedBySparseWork();
        if (unscoped < 8 * 1024)
            QSKIP("the kernel made no huge pages for the heap just now");
        HeapTuning::returnFreeMemory();

        qint64 scoped = 0;
        {
            const HeapTuning::OrdinaryPages outer;
            QVERIFY(flagsOfTheHeapTop().contains("nh"));
            {
                const HeapTuning::OrdinaryPages inner; // nested, as two batches may be
            }
            QVERIFY(flagsOfTheHeapTop().contains("nh"));
            scoped = hugePagesAddedBySparseWork(); // the outer scope still holds
        }
        QVERIFY2(scoped < 2 * 1024, qPrintable(QStringLiteral("%1 kB in huge pages").arg(scoped)));

        // Once the last scope ends the heap above it asks for huge pages again.
        QVERIFY(flagsOfTheHeapTop().contains("hg"));
    }

    // After the heap hands its free pages back, as after the reference
    // download whose reply left free blocks between those still held, the
    // heap grows on huge pages again: into a fresh range asked for them.
    void heapHandedBackGrowsOnHugePages()
    {
        std::vector<char *> blocks;
        for (int i = 0; i < 32; ++i) {
            blocks.push_back(static_cast<char *>(std::malloc(1 << 20)));
            std::memset(blocks.back(), 1, 1 << 20);
        }
        for (int i = 0; i < 32; i += 2) // free blocks of 1 MB between held ones
            std::free(std::exchange(blocks[size_t(i)], nullptr));
        HeapTuning::returnFreeMemory();
        for (int i = 0; i < 40; ++i) { // more than was freed: the last ones grow the heap
            blocks.push_back(static_cast<char *>(std::malloc(1 << 20)));
            std::memset(blocks.back(), 2, 1 << 20);
        }
        const QList<QByteArray> flags = flagsOfMappingHolding(blocks.back());
        for (char *block : blocks)
            std::free(block);
        QVERIFY2(flags.contains("hg"), flags.join(' ').constData());
    }

    // Ahead of growth the heap above its resident part is faulted in, and
    // what the heap holds keeps its bytes; while ordinary pages are asked
    // for nothing is faulted in.
    void prepareGrowthFaultsInAheadOfTheTop()
    {
        std::vector<char *> blocks;
        for (int i = 0; i < 3; ++i) {
            blocks.push_back(static_cast<char *>(std::malloc(1 << 20)));
            std::memset(blocks.back(), 'a' + i, 1 << 20);
        }
        const auto [before, end] = heapResidentEnd();
        if (!before || end - before < (8 << 20))
            QSKIP("no heap above its resident part to fault in");
        {
            const HeapTuning::OrdinaryPages ordinary;
            HeapTuning::prepareGrowth(4 << 20);
            QCOMPARE(heapResidentEnd().first, before);
        }
        HeapTuning::prepareGrowth(4 << 20);
        const char *after = heapResidentEnd().first;
        QVERIFY2(after >= before + (4 << 20) && after <= before + (6 << 20),
                 qPrintable(QStringLiteral("%1 kB faulted in").arg((after - before) / 1024)));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(blocks[i][0], char('a' + i));
            QCOMPARE(blocks[i][(1 << 20) - 1], char('a' + i));
            std::free(blocks[i]);
        }
    }

    // A block's pages, from the one holding its first byte to the one
    // holding its last, are faulted in, keeping the bytes written there;
    // the pages past it are left alone.
    void faultInMakesABlockResident()
    {
        const long page = sysconf(_SC_PAGESIZE);
        const std::size_t span = 64 * std::size_t(page);
        auto *const area = static_cast<char *>(mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        QVERIFY(area != MAP_FAILED);
        madvise(area, span, MADV_NOHUGEPAGE); // a page at a time, so the edges show
        if (madvise(area + span - page, std::size_t(page), 23 /* MADV_POPULATE_WRITE */) != 0) {
            munmap(area, span);
            QSKIP("the kernel cannot fault pages in ahead");
        }
        const auto resident = [&] {
            std::vector<unsigned char> in(span / std::size_t(page));
            mincore(area, span, in.data());
            QString pages;
            for (unsigned char r : in)
                pages += (r & 1) ? u'x' : u'.';
            return pages;
        };
        char *const block = area + 4 * page + 100; // not on a page's start
        const std::size_t bytes = 20 * std::size_t(page);
        block[0] = 'a';
        HeapTuning::faultIn(block, bytes);
        QCOMPARE(resident(), QString(4, u'.') + QString(21, u'x') + QString(38, u'.') + u'x');
        QCOMPARE(block[0], 'a');
        QCOMPARE(block[bytes - 1], '\0');
        munmap(area, span);
    }
};

QTEST_GUILESS_MAIN(TestHeapTuning)
#include "tst_HeapTuning.moc"
