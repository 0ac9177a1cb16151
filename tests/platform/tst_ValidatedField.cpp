#include "ValidatedField.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace {
// Long texts reach their edits on the next turns of the loop.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
} // namespace

// A form field hands back the whole text it was given, however long, and
// lays out long texts a field a turn.
class TestValidatedField : public QObject
{
    Q_OBJECT

private slots:
    void fieldHandsBackTheWholeText_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("editable");
        QTest::newRow("short") << 20 << true;
        QTest::newRow("10,000 characters") << 10000 << true;
        // Longer than a line edit holds: it would be cut, and sent back cut.
        QTest::newRow("100,000 characters") << 100000 << false;
    }

    void fieldHandsBackTheWholeText()
    {
        QFETCH(int, length);
        QFETCH(bool, editable);
        QString text(length, QLatin1Char('w'));
        text[length - 1] = QLatin1Char('z');
        ValidatedField field(QStringLiteral("Name"));
        QString checked;
        field.setValidator([&checked](const QString &t) {
            checked = t;
            return QString();
        });
        field.setText(text);
        QCOMPARE(field.text(), text);
        QTRY_VERIFY(!field.edit()->text().isEmpty());
        QCOMPARE(field.text(), text);
        QVERIFY(field.validate());
        QCOMPARE(checked, text);
        QCOMPARE(field.edit()->isReadOnly(), !editable);
        if (editable)
            QCOMPARE(field.edit()->text(), text);
        else
            QVERIFY(field.edit()->text().size() < field.edit()->maxLength());
        // A new text replaces a kept one, and the field is editable again.
        field.setText(QStringLiteral("short"));
        QCOMPARE(field.text(), QStringLiteral("short"));
        QVERIFY(!field.edit()->isReadOnly());
    }

    void laterTextWinsOverAWaitingOne()
    {
        ValidatedField field(QStringLiteral("Name"));
        field.setText(QString(5000, QLatin1Char('a')));
        field.setText(QStringLiteral("typed over"));
        QCOMPARE(field.text(), QStringLiteral("typed over"));
        settle();
        QCOMPARE(field.edit()->text(), QStringLiteral("typed over"));

        field.setText(QString(5000, QLatin1Char('b')));
        // Typed before the long text reached the edit: what the edit shows wins.
        QTest::keyClicks(field.edit(), QStringLiteral(" mine"));
        settle();
        QCOMPARE(field.text(), QStringLiteral("typed over mine"));
        QCOMPARE(field.edit()->text(), field.text());
    }
};

QTEST_MAIN(TestValidatedField)
#include "tst_ValidatedField.moc"
