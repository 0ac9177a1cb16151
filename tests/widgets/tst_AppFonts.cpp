// The fonts the client is built with: every icon it shows exists in the icon
// font and paints, and every named family resolves to the file built in, not
// to a fallback face of the machine.
#include "AppFonts.h"
#include "widgets/GlyphIcon.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>

namespace {
int inkedPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

QImage painted(char32_t glyph, const QSize &size = QSize(48, 48))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    GlyphIcon::paint(p, QRectF(QPointF(0, 0), size), glyph, Qt::black);
    return image;
}

} // namespace

class AppFontsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(AppFonts::load());
    }

    // Every code point the screens use, with the style they use it in.
    void everyIconOfTheClientPaints_data()
    {
        QTest::addColumn<uint>("glyph");
        const QList<QPair<const char *, char32_t>> used = {
            // the rail
            {"house-user", 0xE1B0}, {"users", 0xF0C0}, {"box-archive", 0xF187}, {"file-invoice-dollar", 0xF571},
            {"cart-shopping", 0xF07A}, {"store", 0xF54E}, {"file-lines regular", GlyphIcon::regular(0xF15C)},
            {"list", 0xF03A}, {"route", 0xF4D7}, {"truck", 0xF0D1}, {"user-clock", 0xF4FD}, {"gear", 0xF013},
            {"repeat", 0xF363},
            // the dashboard
            {"receipt", 0xF543}, {"print", 0xF02F}, {"folder-closed regular", GlyphIcon::regular(0xE185)},
            {"warehouse", 0xF494}, {"truck-pickup", 0xF63C}, {"money-check-dollar", 0xF53D},
            {"folder-open regular", GlyphIcon::regular(0xF07C)},
            // frames, fields and sign-in
            {"arrows-rotate", 0xF021}, {"arrow-left", 0xF060}, {"plus", 0xF067}, {"magnifying-glass", 0xF002},
            {"envelope regular", GlyphIcon::regular(0xF0E0)}, {"comment-sms", 0xF7CD}, {"delete-left", 0xF55A},
            {"check", 0xF00C}, {"circle-xmark regular", GlyphIcon::regular(0xF057)},
            {"clock regular", GlyphIcon::regular(0xF017)}, {"circle-question regular", GlyphIcon::regular(0xF059)},
            // catalogue and invoices
            {"circle-info", 0xF05A}, {"pen-to-square", 0xF044}, {"pencil", 0xF303}, {"trash", 0xF1F8},
            {"calendar", 0xF133}, {"money-bill", 0xF0D6}, {"building-columns", 0xF19C}, {"circle-check", 0xF058},
            {"circle-exclamation", 0xF06A}, {"hourglass-half", 0xF252}, {"check-double", 0xF560},
            {"location-dot", 0xF3C5}, {"xmark", 0xF00D}, {"chevron-left", 0xF053}, {"chevron-right", 0xF054},
            {"download", 0xF019}, {"share-nodes", 0xF1E0},
        };
        for (const auto &[name, glyph] : used)
            QTest::newRow(name) << uint(glyph);
    }

    void everyIconOfTheClientPaints()
    {
        QFETCH(uint, glyph);
        QVERIFY(GlyphIcon::exists(glyph));
        const QImage image = painted(glyph);
        // A glyph covers a good part of its box, and stays inside it.
        QVERIFY2(inkedPixels(image) > 48 * 48 / 10, qPrintable(QString::number(inkedPixels(image))));
        const QImage icon = GlyphIcon::icon(glyph, Qt::red, 32).pixmap(32, 32).toImage();
        QVERIFY(inkedPixels(icon) > 0);
    }

    void regularAndSolidAreDifferentDrawings()
    {
        QVERIFY(painted(0xF07C) != painted(GlyphIcon::regular(0xF07C)));
        // Only the solid style has a warehouse in the free font: the regular asks for nothing drawn.
        QVERIFY(!GlyphIcon::exists(GlyphIcon::regular(0xF494)));
        QCOMPARE(inkedPixels(painted(GlyphIcon::regular(0xF494))), 0);
    }

    void aMissingCodePointDrawsNothing()
    {
        QVERIFY(!GlyphIcon::exists(0x1F5D1)); // an emoji is no glyph of the icon font
        QCOMPARE(inkedPixels(painted(0x1F5D1)), 0);
        QCOMPARE(inkedPixels(painted(0xF543, QSize(0, 20))), 0);
    }

    void aGlyphFillsItsBoxWithoutLeavingIt_data()
    {
        QTest::addColumn<uint>("glyph");
        QTest::addColumn<bool>("wide");
        QTest::newRow("truck, wider than high") << uint(0xF0D1) << true;
        QTest::newRow("receipt, higher than wide") << uint(0xF543) << false;
    }

    void aGlyphFillsItsBoxWithoutLeavingIt()
    {
        QFETCH(uint, glyph);
        QFETCH(bool, wide);
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QRect box(20, 20, 40, 40);
        {
            QPainter p(&image);
            GlyphIcon::paint(p, box, glyph, Qt::black);
        }
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY2(box.contains(ink), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        QVERIFY(qAbs(ink.center().x() - box.center().x()) <= 2);
        // The longer side of the drawing takes most of the box.
        QVERIFY((wide ? ink.width() : ink.height()) >= 34);
    }

    void familiesResolveToTheBuiltInFiles_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("file");
        const QList<std::tuple<AppFonts::Family, const char *, const char *>> families = {
            {AppFonts::Family::Montserrat, "Montserrat", "Montserrat"},
            {AppFonts::Family::Poppins, "Poppins", "Poppins"},
            {AppFonts::Family::MartelSans, "Martel Sans", "MartelSans"},
            {AppFonts::Family::Nunito, "Nunito", "Nunito"},
            {AppFonts::Family::OpenSans, "Open Sans", "OpenSans"},
        };
        for (const auto &[family, name, file] : families) {
            QTest::addRow("%s", name) << int(family) << false << QStringLiteral(":/fonts/%1-Regular.ttf").arg(file);
            QTest::addRow("%s bold", name) << int(family) << true << QStringLiteral(":/fonts/%1-Bold.ttf").arg(file);
        }
    }

    void familiesResolveToTheBuiltInFiles()
    {
        QFETCH(int, family);
        QFETCH(bool, bold);
        QFETCH(QString, file);
        const QFont font = AppFonts::font(AppFonts::Family(family), 18, bold);
        // A machine with another face of the same name shows ours as "Open Sans [GOOG]".
        QCOMPARE(QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0), AppFonts::family(AppFonts::Family(family)));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QRawFont expected(f.readAll(), 18);
        QVERIFY(expected.isValid());
        const QRawFont resolved = QRawFont::fromFont(font);
        // The font header carries the file's revision and checksum: equal only for the same file.
        QCOMPARE(resolved.fontTable("head"), expected.fontTable("head"));
    }

    void licencesAreKeptBesideTheFonts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("words");
        QTest::newRow("icon font") << "LICENSE-FontAwesome.txt" << QByteArray("SIL OFL 1.1");
        for (const char *name : {"Montserrat", "Poppins", "MartelSans", "Nunito", "OpenSans"})
            QTest::newRow(name) << QStringLiteral("LICENSE-%1.txt").arg(QLatin1String(name))
                                << QByteArray("SIL Open Font License, Version 1.1");
    }

    void licencesAreKeptBesideTheFonts()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, words);
        QFile f(QStringLiteral(":/fonts/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains(words));
    }
};

QTEST_MAIN(AppFontsTest)
#include "tst_AppFonts.moc"
