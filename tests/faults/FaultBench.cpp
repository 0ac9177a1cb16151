#include "FaultRow.h"

#include "BottomBar.h"
#include "DemoRecords.h"
#include "Navigator.h"
#include "Toast.h"
#include "WindowSettle.h"

#include <QJsonArray>
#include <QPushButton>

QList<FaultRow> &FaultRows::all()
{
    // A function-local static is built on first use, so rows can register from other files
    // whatever their start-up order.
    static QList<FaultRow> rows;
    return rows;
}

QList<QByteArray> &FaultBench::printed()
{
    // Nothing here clears this list; captured jobs build up across cases.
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
    // Toast texts come first, then the bottom bar's, if one exists.
    for (const Toast *t : window()->findChildren<Toast *>())
        out << t->text();
    if (const BottomBar *bar = BottomBar::current(window()))
        out << bar->text();
    return out;
}

void FaultBench::pushOnto(Navigator *stack, QWidget *screen)
{
    stack->push(screen);
}

FaultRun FaultBench::listReload(std::function<void()> reload, std::function<int()> rows, int before, int after)
{
    return FaultRun{
        .act = std::move(reload),
        .check =
            [rows, before, after](FaultKind kind) -> QString {
                // With before 5 and after 6, an invalid-UTF-8 fault passes only at 6 rows; every
                // other kind passes only at 5.
                if (kind == FaultKind::InvalidUtf8)
                    return expect(rows() == after, "a list with one odd byte must still be shown whole");
                return expect(rows() == before, "a failed load must leave the list as it was");
            },
    };
}

QString FaultBench::newOpenInvoice()
{
    // A reply without newInvID yields an empty string.
    return server
        .post("invoices/createInvoice.php",
              session() + StandinProcess::Fields{{"custId_SID", "1"}, {"invType", "I"}, {"salerep", "Probe"}})
        .value("newInvID")
        .toVariant()
        .toString();
}

int FaultBench::invoicesOfStatus(const QString &status)
{
    // A missing or non-array accData counts as 0.
    return int(server.post("invoices/getInvoices.php", session() + StandinProcess::Fields{{"action", "1"}, {"type", status}})
                   .value("accData")
                   .toArray()
                   .size());
}

QPushButton *FaultBench::buttonWithText(QWidget *root, const QString &text)
{
    // Exact text match; the first button found wins, and null means none matched.
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}
