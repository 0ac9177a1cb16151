// A customer picture that cannot be shown gives way to the customer's letter,
// white on black, as the record cards show it; without a name, the grey box.
#include "widgets/LetterFallbackImage.h"

#include <QImage>
#include <QTest>

class TestLetterFallbackImage : public QObject
{
    Q_OBJECT

    static QImage shot(const QString &name)
    {
        LetterFallbackImage picture(name, 12);
        picture.resize(200, 80);
        picture.setUrl(QUrl()); // a customer without a picture
        return picture.grab().toImage();
    }

private slots:
    void letterStandsInForAMissingPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("plain") << QStringLiteral("roux's Bistro") << QStringLiteral("R");
        QTest::newRow("accented, padded") << QStringLiteral("  Øyvind & Co") << QStringLiteral("Ø");
    }

    void letterStandsInForAMissingPicture()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(LetterFallbackImage(name, 12).letter(), letter);
        const QImage image = shot(name);
        // A black box of the widget's height, centred, with white in it.
        QCOMPARE(image.pixelColor(60 + 4, 40), QColor(Qt::black));
        QVERIFY(image.pixelColor(20, 40) != QColor(Qt::black)); // beside the box
        bool white = false;
        for (int x = 60; x < 140 && !white; ++x)
            for (int y = 0; y < 80 && !white; ++y)
                white = image.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY(white);
    }

    void withoutANameTheGreyBoxStays()
    {
        QCOMPARE(shot(QString()).pixelColor(100, 40), QColor(0xee, 0xee, 0xee));
    }
};

QTEST_MAIN(TestLetterFallbackImage)
#include "tst_LetterFallbackImage.moc"
