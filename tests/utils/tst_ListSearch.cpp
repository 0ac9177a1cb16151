#include "ListSearch.h"

#include <QJsonObject>
#include <QTest>

class TestListSearch : public QObject
{
    Q_OBJECT

private slots:
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        for (const char *yes : {"12", " 12 ", "-3", "+4", "1.5", ".5", "2.", "1e3", "1E-3", "0x1F", "-0x1f", "NaN",
                                "Infinity", "-Infinity", "007"})
            QTest::newRow(yes) << QString::fromLatin1(yes) << true;
        for (const char *no : {"", " ", "12a", "1,5", "--1", "0x", ".", "e3", "1e", "nan", "ed", "+", "1 2"})
            QTest::newRow(no[0] ? no : "(empty)") << QString::fromLatin1(no) << false;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(ListSearch::isNumeric(text), numeric);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty shows all") << "" << QStringList{"Red", "IMPORTED", "Rose 12", "White"};
        QTest::newRow("one char shows all") << "x" << QStringList{"Red", "IMPORTED", "Rose 12", "White"};
        QTest::newRow("numeric matches code only") << "12" << QStringList{"Red", "White"};
        QTest::newRow("numeric with space as typed") << " 12" << QStringList{"White"};
        QTest::newRow("name ignores case") << "ed" << QStringList{"Red", "IMPORTED"};
        QTest::newRow("no match") << "zz" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        const QList<QJsonObject> loaded = {
            {{"categoryNum_SID", "12"}, {"categoryName", "Red"}},
            {{"categoryNum_SID", "3"}, {"categoryName", "IMPORTED"}},
            {{"categoryNum_SID", "4"}, {"categoryName", "Rose 12"}},
            {{"categoryNum_SID", "1 120"}, {"categoryName", "White"}},
        };
        QStringList got;
        for (const auto &r : ListSearch::filterRecords(loaded, text, "categoryNum_SID", "categoryName"))
            got << r.value("categoryName").toString();
        QCOMPARE(got, names);
    }
};

QTEST_MAIN(TestListSearch)
#include "tst_ListSearch.moc"
