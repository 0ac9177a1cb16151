#pragma once

#include "DemoStandin.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "screens/macOs/attendance_screens/AttendanceHomePage.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>


// A window with the screen stack, against the demo stand-in signed in as the
// demo admin of account 1001.
struct AttendanceFixture
{
    DemoStandin demo;
    QWidget window;
    Navigator *nav = nullptr;

    bool start()
    {
        if (!demo.start({QStringLiteral("--demo")}, QStringLiteral("1")))
            return false;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(&window);
        Navigator::setMain(nav);
        layout->addWidget(nav);
        window.resize(1280, 800);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // The hub with its tab `tab` shown, its screen read.
    template <class T> T *openTab(int tab)
    {
        auto *hub = new AttendanceHomePage(demo.ctx);
        nav->replaceStack(hub);
        hub->tabBar()->setCurrentIndex(tab);
        T *list = qobject_cast<T *>(hub->currentPage());
        if (list && !QTest::qWaitFor([list] { return list->cards() != nullptr; }, 10000))
            return nullptr;
        return list;
    }

    AttendanceHomePage *hub() const { return qobject_cast<AttendanceHomePage *>(nav->screens().value(0)); }

    // The staffNum of the active demo member named `name`; empty when none is.
    QString staffNumOf(const QString &name)
    {
        const QJsonArray staff = demo.server
                                     .post("roster/getStaff.php", {{"userNum", demo.ctx.userNum}, {"accNum", "1001"},
                                                                   {"token", demo.ctx.token}, {"action", "1"},
                                                                   {"udid", "test-udid"}, {"status", "0"}})
                                     .value("accData")
                                     .toArray();
        for (const QJsonValue &s : staff)
            if (s.toObject().value("Name").toString() == name)
                return s.toObject().value("staffNum").toString();
        return {};
    }
    // A worked shift of `staffNum` added as a clock-in device adds it; the reply.
    QJsonObject addShift(const QString &staffNum, const StandinProcess::Fields &fields)
    {
        StandinProcess::Fields all = {{"accNum", "1001"}, {"staffNum", staffNum}};
        all.append(fields);
        return QJsonDocument::fromJson(demo.server.postRaw(demo.server.hostRoot() + "__control/roster", all).body).object();
    }

    // The fields of the requests to `script` since the last reset, as the server saw them.
    QList<StandinProcess::Fields> sent(const QString &script) { return demo.server.requests(script); }

    static QStringList keys(const StandinProcess::Fields &fields)
    {
        QStringList out;
        for (const auto &f : fields)
            out << f.first;
        return out;
    }
    static QString value(const StandinProcess::Fields &fields, const QString &key)
    {
        for (const auto &f : fields)
            if (f.first == key)
                return f.second;
        return QString();
    }

    // Waits until no screen loader in `page` is loading.
    static bool settled(QWidget *page)
    {
        return QTest::qWaitFor([page] {
            for (auto *loader : page->findChildren<ScreenLoader *>())
                if (loader->isLoading())
                    return false;
            return true;
        });
    }

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // Brings `day`'s month up by the calendar's arrows and clicks the day in
    // its grid, as a user does; true when the calendar then holds that day.
    static bool clickDay(QCalendarWidget *calendar, QDate day)
    {
        auto *back = calendar ? calendar->findChild<QToolButton *>("qt_calendar_prevmonth") : nullptr;
        auto *next = calendar ? calendar->findChild<QToolButton *>("qt_calendar_nextmonth") : nullptr;
        auto *grid = calendar ? calendar->findChild<QTableView *>("qt_calendar_calendarview") : nullptr;
        if (!back || !next || !grid)
            return false;
        for (int guard = 0; guard < 2400; ++guard) {
            const int months = (day.year() - calendar->yearShown()) * 12 + day.month() - calendar->monthShown();
            if (months == 0)
                break;
            QTest::mouseClick(months < 0 ? back : next, Qt::LeftButton);
        }
        const QAbstractItemModel *model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex at = model->index(r, c);
                // The grid also shows the ends of the months beside: a low number late in
                // the grid, or a high one early, is not of the month shown.
                const int shown = model->data(at).toInt();
                if (shown != day.day() || (r < 2 && shown > 20) || (r > 3 && shown < 15))
                    continue;
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
                return calendar->selectedDate() == day;
            }
        return false;
    }
};

// Every widget these tests click must really be on screen and of a size a person can hit.
#define VERIFY_CLICKABLE(w)                                                                                           \
    do {                                                                                                              \
        QVERIFY(w);                                                                                                   \
        QVERIFY2((w)->isVisible(), #w " is hidden");                                                                  \
        QVERIFY2((w)->width() >= 20 && (w)->height() >= 20, #w " is too small");                                      \
    } while (false)
