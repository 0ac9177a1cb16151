#include "FaultRow.h"

#include "BottomBar.h"
#include "DemoRecords.h"
#include "Navigator.h"
#include "Toast.h"
#include "WindowSettle.h"

QList<FaultRow> &FaultRows::all()
{
    static QList<FaultRow> rows;
    return rows;
}

QList<QByteArray> &FaultBench::printed()
{
    static QList<QByteArray> jobs;
    return jobs;
}

QWidget *FaultBench::window() const
{
    return nav.window();
}

bool FaultBench::settle(int timeoutMs)
{
    return WindowSettle::settle(window(), timeoutMs, true);
}

bool FaultBench::showWidget(QWidget *screen)
{
    nav.replaceStack(screen);
    return settle();
}

bool FaultBench::pushWidget(QWidget *home, QWidget *page)
{
    nav.replaceStack(home);
    nav.push(page);
    return settle();
}

StandinProcess::Fields FaultBench::session() const
{
    return DemoRecords::session(ctx);
}

QString FaultBench::firstInvoice(const QString &status, const std::function<bool(const QString &)> &fits)
{
    return DemoRecords::firstInvoice(server, ctx, status, fits);
}

QStringList FaultBench::messages() const
{
    QStringList out;
    for (const Toast *t : window()->findChildren<Toast *>())
        out << t->text();
    if (const BottomBar *bar = BottomBar::current(window()))
        out << bar->text();
    return out;
}
