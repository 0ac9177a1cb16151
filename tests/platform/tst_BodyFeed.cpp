#include "BodyFeed.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <cstring>

// A body's reader runs on a thread of its own; the bytes it reads are its
// own share (tsan_StreamedBytes shows that under ThreadSanitizer). Here:
// the thread itself never outlives the application.
class TestBodyFeed : public QObject
{
    Q_OBJECT

private slots:
    // A reader still waiting for bytes when the application goes is stopped
    // and waited for; what it read is kept to the end.
    void readersAreStoppedAndJoinedAtTeardown()
    {
        std::atomic<bool> returned{false};
        std::atomic<qsizetype> read{0};
        std::atomic<bool> kept{false};
        auto feed = std::make_shared<BodyFeed>([&](BodyFeed &f) {
            BodyFeed::View v = f.waitBeyond(0);
            while (v.state == BodyFeed::State::Streaming) {
                read = v.size;
                v = f.waitBeyond(v.size);
            }
            kept = v.data && std::memcmp(v.data, "half", 4) == 0; // still its own to read
            returned = true;
        });
        feed->begin(8, true);
        feed->append(4, [](char *to, qsizetype) {
            std::memcpy(to, "half", 4);
            return 4;
        });
        feed->waitForReaderAt(4); // it waits for the rest, which never comes
        feed->abandon(); // the writer drops its bytes: the reader keeps its share
        BodyFeed::stopReaders();
        QVERIFY(returned);
        QCOMPARE(read.load(), qsizetype(4));
        QVERIFY(kept);
    }

    void aReaderWaitingForBytesIsStoppedWhenTheApplicationGoes()
    {
        std::atomic<bool> returned{false};
        auto feed = std::make_shared<BodyFeed>([&](BodyFeed &f) {
            for (BodyFeed::View v = f.waitBeyond(0); v.state == BodyFeed::State::Streaming; v = f.waitBeyond(v.size)) {
            }
            returned = true;
        });
        feed->begin(8, true);
        feed->waitForReaderAt(0);
        // The writer still holds the body and may never end it (a reply that
        // hangs): teardown stops the reader all the same.
        BodyFeed::stopReaders();
        QVERIFY(returned);
    }
};

QTEST_GUILESS_MAIN(TestBodyFeed)
#include "tst_BodyFeed.moc"
