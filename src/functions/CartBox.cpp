#include "CartBox.h"

#include "DebugLog.h"
#include "StandardFolders.h"

#include <QPointer>
#include <vessa/vessa.h>

namespace {
QString errorText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

template <class P>
void logFailure(const P &pending, const QString &what)
{
    pending.onError([what](std::exception_ptr e) { DebugLog::error(QStringLiteral(" ") + what + QStringLiteral(": ") + errorText(e)); });
}

// The store's home is the documents folder; it is set once, at the first use
// if start-up has not set it.
void ensureHome()
{
    auto &store = vessa::Vessa();
    if (!store.homePath())
        store.init(StandardFolders::documents().toStdString());
}
} // namespace

void CartBox::open(const QObject *context, std::function<void(bool)> done) const
{
    QPointer<const QObject> guard(context);
    const QString what = QStringLiteral(" opening ") + m_name + QStringLiteral(": ");
    try {
        ensureHome();
        vessa::Vessa()
            .openBox(m_name.toStdString())
            .then([guard, done](vessa::Box *) {
                if (guard && done)
                    done(true);
            })
            .onError([guard, done, what](std::exception_ptr e) {
                DebugLog::error(what + errorText(e));
                if (guard && done)
                    done(false);
            });
    } catch (const std::exception &e) {
        DebugLog::error(what + QString::fromUtf8(e.what()));
        if (guard && done)
            done(false);
    }
}

QList<CartBox::Entry> CartBox::entries() const
{
    QList<Entry> out;
    const std::string name = m_name.toStdString();
    if (!vessa::Vessa().isBoxOpen(name))
        return out;
    for (const auto &[key, value] : vessa::Vessa().box(name).toMap()) {
        if (!key.isInt())
            continue;
        out.append({key.asInt(), CartFields::fromBox(value)});
    }
    return out;
}

void CartBox::add(const CartFields &line) const
{
    logFailure(vessa::Vessa().box(m_name.toStdString()).add(line.toBox()), QStringLiteral("writing a cart line"));
}

void CartBox::put(qint64 key, const CartFields &line) const
{
    logFailure(vessa::Vessa().box(m_name.toStdString()).put(vessa::BoxKey(key), line.toBox()),
               QStringLiteral("writing a cart line"));
}

void CartBox::remove(qint64 key) const
{
    logFailure(vessa::Vessa().box(m_name.toStdString()).delete_(vessa::BoxKey(key)),
               QStringLiteral("deleting a cart line"));
}
