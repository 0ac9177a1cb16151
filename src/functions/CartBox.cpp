/*
 * Connects a named cart box to BoxAccess. open gives the store a home and opens the box, entries
 * turns integer-keyed records into CartFields, and change opens, plans and writes inside one
 * callback. write fans a Change out into separate add, put and remove calls. It joins their
 * results through a shared counter, so the caller hears once, with true only if every write
 * succeeded.
 */
#include "CartBox.h"

#include "BoxAccess.h"
#include "DebugLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>

void CartBox::open(const QObject *context, std::function<void(bool)> done) const
{
    QPointer<const QObject> guard(context);
    const QString what = QStringLiteral(" opening ") + m_name + QStringLiteral(": ");
    try {
        BoxAccess::ensureHome();
    } catch (const std::exception &e) {
        DebugLog::error(what + QString::fromUtf8(e.what()));
        // An exception from ensureHome reports done(false) at once, without the guard check.
        if (done)
            done(false);
        return;
    }
    BoxAccess::open(
        m_name, context,
        [guard, done] {
            if (guard && done)
                done(true);
        },
        [guard, done, what](const QString &error) {
            // The error is logged even when context has gone; only done waits on the guard.
            DebugLog::error(what + error);
            if (guard && done)
                done(false);
        });
}

QList<CartBox::Entry> CartBox::entries() const
{
    QList<Entry> out;
    for (const auto &[key, value] : BoxAccess::numbered(m_name))
        out.append({key, CartFields::fromBox(value)});
    return out;
}

void CartBox::change(const QObject *context, Plan plan, Written written) const
{
    QPointer<const QObject> guard(context);
    auto report = [guard, written](bool ok) {
        if (guard && written)
            written(ok);
    };
    // A copy is captured, so the callback does not need this CartBox to outlive the open.
    const CartBox box = *this;
    // Bound to the application: a line being written is finished even when
    // the screen that asked for it has gone.
    open(QCoreApplication::instance(), [box, plan, report](bool ok) {
        if (!ok) {
            report(false);
            return;
        }
        // An empty plan writes nothing and reports true through write's empty case.
        box.write(plan ? plan(box.entries()) : Change{}, report);
    });
}

void CartBox::write(const Change &change, Written written) const
{
    if (change.isEmpty()) {
        if (written)
            written(true);
        return;
    }
    struct Count
    {
        qsizetype left;
        bool ok = true;
    };
    // Example: 2 adds, 1 put and 1 remove start left at 4; written runs after the fourth reply,
    // with false if any reply was false.
    auto count = std::make_shared<Count>(
        Count{change.adds.size() + change.puts.size() + change.removes.size()});
    auto one = [count, written](bool ok) {
        count->ok = count->ok && ok;
        if (--count->left == 0 && written)
            written(count->ok);
    };
    for (const CartFields &line : change.adds)
        BoxAccess::add(m_name, line.toBox(), one);
    for (const Entry &e : change.puts)
        BoxAccess::put(m_name, e.key, e.line.toBox(), one);
    for (qint64 key : change.removes)
        BoxAccess::remove(m_name, key, one);
}
