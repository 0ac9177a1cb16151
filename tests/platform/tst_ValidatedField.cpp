#include "ValidatedField.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace {
void focus(QLineEdit *edit, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(edit, &event);
}
} // namespace

// A form field hands back the whole text it was given, however long; a long
// text is laid out whole only while it is being edited.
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
        QVERIFY(field.validate());
        QCOMPARE(checked, text);
        // Not being edited, the edit holds no more than can show.
        QVERIFY(field.edit()->text().size() <= qMax(20, 1000));
        QVERIFY(text.startsWith(field.edit()->text().chopped(length > 20 ? 1 : 0)));
        QCOMPARE(field.edit()->isReadOnly(), !editable);

        focus(field.edit(), true);
        if (editable)
            QCOMPARE(field.edit()->text(), text);
        else
            QVERIFY(field.edit()->text().size() < text.size());
        focus(field.edit(), false);
        QCOMPARE(field.text(), text);

        // A new text replaces a kept one, and the field is editable again.
        field.setText(QStringLiteral("short"));
        QCOMPARE(field.text(), QStringLiteral("short"));
        QCOMPARE(field.edit()->text(), QStringLiteral("short"));
        QVERIFY(!field.edit()->isReadOnly());
    }

    void anEditOfALongTextIsKeptWhole()
    {
        const QString text = QString(5000, QLatin1Char('b')) + QStringLiteral("end");
        ValidatedField field(QStringLiteral("Name"));
        field.setText(text);
        focus(field.edit(), true);
        QTest::keyClicks(field.edit(), QStringLiteral("new "));
        focus(field.edit(), false);
        QCOMPARE(field.text(), QStringLiteral("new ") + text);
        QVERIFY(field.edit()->text().size() < 1000);
        focus(field.edit(), true);
        QCOMPARE(field.edit()->text(), QStringLiteral("new ") + text);
    }
};

QTEST_MAIN(TestValidatedField)
#include "tst_ValidatedField.moc"
