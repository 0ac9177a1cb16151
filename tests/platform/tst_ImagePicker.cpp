#include "ImagePicker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr qint64 limit = 5 * 1024 * 1024;
}

// The picked file is measured before it is read: a file of gigabytes is
// refused on its size.
class TestImagePicker : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void fileIsMeasuredBeforeItIsRead_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the limit") << limit << true;
        QTest::newRow("one byte over") << limit + 1 << false;
        QTest::newRow("far over (6 GB)") << qint64(6) * 1024 * 1024 * 1024 << false;
    }

    void fileIsMeasuredBeforeItIsRead()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        // Sparse: a file of gigabytes costs the disk nothing.
        const QString path = m_dir.filePath(QStringLiteral("picked-%1.png").arg(size));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        std::optional<QByteArray> got;
        int pickedCalls = 0, refusals = 0;
        ImagePicker::readChosen(
            path,
            [&](std::optional<QByteArray> bytes) {
                ++pickedCalls;
                got = std::move(bytes);
            },
            limit, [&] { ++refusals; });
        if (read) {
            QCOMPARE(pickedCalls, 1);
            QCOMPARE(refusals, 0);
            QVERIFY(got);
            QCOMPARE(got->size(), size);
        } else {
            // Refused on its size alone: no byte of it was handed on.
            QCOMPARE(pickedCalls, 0);
            QCOMPARE(refusals, 1);
        }
    }

    void unreadableFileGivesNoBytes()
    {
        int refusals = 0;
        std::optional<QByteArray> got;
        ImagePicker::readChosen(
            m_dir.filePath(QStringLiteral("missing.png")), [&](std::optional<QByteArray> bytes) { got = bytes; }, limit,
            [&] { ++refusals; });
        QVERIFY(got && got->isEmpty());
        QCOMPARE(refusals, 0);
    }
};

QTEST_MAIN(TestImagePicker)
#include "tst_ImagePicker.moc"
