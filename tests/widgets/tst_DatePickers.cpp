#include "Navigator.h"
#include "Theme.h"
#include "widgets/DatePickerDialog.h"
#include "widgets/DateRangeDialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QTableView>
#include <QTest>

// The single-date and the range picker follow one rule: weeks from Sunday
// whatever the machine's locale, and days they do not offer drawn greyed.
class TestDatePickers : public QObject
{
    Q_OBJECT

    std::unique_ptr<Navigator> nav;
    QWidget *page = nullptr;

    QCalendarWidget *open(bool range, QDate first, QDate last)
    {
        if (range)
            return DateRangeDialog::pick(page, first, last, {})->calendar();
        return DatePickerDialog::pick(page, last, first, last, {})->calendar();
    }

    // The darkest ink in a day's cell of the shown month.
    static int darkestIn(QCalendarWidget *calendar, int day)
    {
        auto *view = calendar->findChild<QTableView *>();
        const QAbstractItemModel *m = view->model();
        for (int row = 1; row < m->rowCount(); ++row)
            for (int col = 0; col < m->columnCount(); ++col) {
                const QModelIndex i = m->index(row, col);
                // The month's own days come after the last days of the month before.
                if (m->data(i).toInt() != day || (row == 1 && day > 7) || (row >= 5 && day < 15))
                    continue;
                const QImage img = view->viewport()->grab(view->visualRect(i)).toImage();
                int darkest = 255;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        darkest = qMin(darkest, qGray(img.pixel(x, y)));
                return darkest;
            }
        return -1;
    }

private slots:
    // The program's own palette, which draws disabled text like any other.
    void initTestCase() { Theme::apply(*qApp); }
    void init()
    {
        nav = std::make_unique<Navigator>();
        nav->resize(1280, 800);
        page = new QWidget;
        nav->replaceStack(page);
        nav->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    }
    void cleanup()
    {
        nav.reset();
        QLocale::setDefault(QLocale::c());
    }

    void bothPickers_data()
    {
        QTest::addColumn<bool>("range");
        QTest::newRow("single date") << false;
        QTest::newRow("range") << true;
    }

    void bothPickers_weekStartsOnSundayWhateverTheLocale_data() { bothPickers_data(); }
    void bothPickers_weekStartsOnSundayWhateverTheLocale()
    {
        QFETCH(bool, range);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCalendarWidget *calendar = open(range, QDate(2024, 1, 1), QDate(2025, 1, 20));
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(calendar->locale().language(), QLocale::English);
    }

    void bothPickers_daysOutOfRangeLookDisabled_data() { bothPickers_data(); }
    void bothPickers_daysOutOfRangeLookDisabled()
    {
        QFETCH(bool, range);
        QCalendarWidget *calendar = open(range, QDate(2025, 1, 10), QDate(2025, 1, 20));
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->monthShown(), 1);
        const int offered = darkestIn(calendar, 14);
        const int before = darkestIn(calendar, 6);
        const int after = darkestIn(calendar, 27);
        QVERIFY(offered >= 0 && before >= 0 && after >= 0);
        // Offered days in dark ink; the others visibly lighter.
        QVERIFY2(before - offered > 60 && after - offered > 60,
                 qPrintable(QStringLiteral("ink: offered %1, before %2, after %3").arg(offered).arg(before).arg(after)));
    }
};

QTEST_MAIN(TestDatePickers)
#include "tst_DatePickers.moc"
