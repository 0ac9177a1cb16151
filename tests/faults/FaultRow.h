#pragma once

#include "AccountContext.h"
#include "FaultKind.h"
#include "StandinProcess.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class Navigator;
class QPushButton;
class QWidget;

// The fault harness: every loader and action of the client, run once for each
// fault kind (FaultKind.h) against the stand-in, and checked against the
// outcome its Part gives; throughout, the window must keep turning.
//
// Each section adds the rows of its own requests in a file of its own,
// tests/faults/rows/<Section>Rows.cpp (the build picks it up), one row per
// request of the client:
//
//   FAULT_ROW("invoices/list", "invoices/getInvoices.php", [](FaultBench &b) -> std::optional<FaultRun> {
//       auto *page = b.show(new ListInvoices(b.ctx, "2"));   // loaded once, without a fault
//       if (!page)
//           return std::nullopt;
//       const int before = page->cards()->count();
//       return FaultRun{.act = [=] { page->loader()->reload(); },
//                       .check = [=](FaultKind) { return FaultBench::expect(page->cards()->count() == before,
//                                                                           "the list keeps its cards"); }};
//   })
//
// For each kind the harness starts from an empty stack and a stand-in without
// faults, runs the row's setup (open the screen, load it once), sets the
// kind's fault on the row's script, calls act(), waits until the request
// reached the server and the client has settled, and calls check(kind): an
// empty text when the screen shows the Part's outcome, else what differs.
// The harness itself also checks, for every row: a redirect sends nothing to
// the other host, a reset never makes the client post again, the window
// never stops turning for long, and the sign-in token never reaches the log.
//
// Faults by kind (a row may replace any of them in `faults`): HTTP 500 and a
// refusal ({"status":false}) skip the script; "not JSON" is an HTML page; a
// wrong type sets `status` to the text "true"; a time-out never answers while
// the client's data time-out is set short; a reset runs the script and loses
// its answer; a redirect points to another host; an invalid byte goes into the
// real reply after `utf8After` (a name's key, say `"custname":"`; by default a
// member of its own); oversize pads the real reply past the client's limit.
struct FaultRun
{
    std::function<void()> act;
    std::function<QString(FaultKind)> check;
    // The outcome can be read; by default, when nothing of the client is
    // pending and no screen is loading.
    std::function<bool()> done = {};
    QMap<FaultKind, QMap<QString, QString>> faults = {};
    QByteArray utf8After = {};
    // Posts of the script that one act makes; a reset must not add any (0:
    // not counted).
    int posts = 1;
    // The Parts give the request no time-out (sign-in, accounts, the version
    // check, the chat): under a time-out fault it is still pending.
    bool noTimeout = false;
    // One of the lists that grow with the business (a larger reply limit).
    bool bigReply = false;
    // The act posts the script several times; only the first gets the fault.
    bool onlyOnce = false;
    // A key edit of the script's reply (setKey + value) under every kind that
    // sets no key of its own: a shorter list keeps a batch short.
    QMap<QString, QString> replyEdit = {};
};

struct FaultBench
{
    Navigator &nav;
    StandinProcess &server;
    AccountContext ctx; // demo account 1001, Admin ("1"); the main box holds its reference data

    // The stack replaced with `screen`, then settled; null when it did not settle.
    template<class T> T *show(T *screen)
    {
        return showWidget(screen) ? screen : nullptr;
    }
    // `page` pushed over `home`, then settled.
    template<class T> T *push(QWidget *home, T *page)
    {
        return pushWidget(home, page) ? page : nullptr;
    }
    bool settle(int timeoutMs = 20000);
    QWidget *window() const;

    StandinProcess::Fields session() const;
    // The first invoice of the demo account in a status that `fits` ("" when none).
    QString firstInvoice(const QString &status, const std::function<bool(const QString &)> &fits = {});
    // The texts of the toasts and bottom bars in the window now.
    QStringList messages() const;
    // What was handed to the print service so far (no print dialog opens).
    static QList<QByteArray> &printed();

    // "" when `ok`, else `what`: for the checks' one-liners.
    static QString expect(bool ok, const QString &what) { return ok ? QString() : what; }

    // The run of a list that `reload` fills again: `rows` counts what it
    // shows, which a failed reload leaves at `before` and one that worked (a
    // bad byte replaced) brings to `after`.
    static FaultRun listReload(std::function<void()> reload, std::function<int()> rows, int before, int after);
    // An act that opens a new screen made by `make` over the stack, as a
    // user does; `*opened` watches it (it may close on its own).
    template<class T> std::function<void()> pushing(std::function<T *()> make, std::shared_ptr<QPointer<T>> opened)
    {
        Navigator *stack = &nav;
        return [stack, make = std::move(make), opened] {
            *opened = make();
            pushOnto(stack, *opened);
        };
    }
    // A new open invoice of the demo account; its id.
    QString newOpenInvoice();
    // How many invoices of `status` the server lists.
    int invoicesOfStatus(const QString &status);
    static QPushButton *buttonWithText(QWidget *root, const QString &text);

private:
    bool showWidget(QWidget *screen);
    bool pushWidget(QWidget *home, QWidget *page);
    static void pushOnto(Navigator *stack, QWidget *screen);
};

struct FaultRow
{
    QString name;   // "section/what"
    QString script; // the script (or "version", "chat") the fault goes on
    std::function<std::optional<FaultRun>(FaultBench &)> setup;
};

namespace FaultRows {
QList<FaultRow> &all();
struct Registrar
{
    Registrar(const QString &name, const QString &script, std::function<std::optional<FaultRun>(FaultBench &)> setup)
    {
        all().append({name, script, std::move(setup)});
    }
};
} // namespace FaultRows

#define FAULT_ROW_CONCAT2(a, b) a##b
#define FAULT_ROW_CONCAT(a, b) FAULT_ROW_CONCAT2(a, b)
#define FAULT_ROW(name, script, ...)                                                                                   \
    static const FaultRows::Registrar FAULT_ROW_CONCAT(faultRow_, __LINE__)(QStringLiteral(name),                      \
                                                                            QStringLiteral(script), __VA_ARGS__);
