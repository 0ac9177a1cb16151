/*
 * Clears every local box for a leaving account. The boxes are opened one at a time in openOrder,
 * each successful open starting the next. Once all are open, a clear of each is started in
 * clearOrder. A static context object outlives the starting screen and keeps the open callbacks
 * live, and a counter records how many clearings have begun since start-up.
 */
#include "clearStorge.h"

#include "AppServices.h"
#include "functions/BoxAccess.h"
#include "DebugLog.h"
#include "Preferences.h"

#include <QPointer>
#include <memory>

namespace {
const QStringList openOrder = {
    QStringLiteral("DovrelantBox"),     QStringLiteral("myInvoiceItemsBox"),   QStringLiteral("myInvoicesBox"),
    QStringLiteral("mainPurchaseItemsBox"), QStringLiteral("mainPurchasesBox"), QStringLiteral("myLocalInvoices"),
    QStringLiteral("myLocalInvoiceItems"), QStringLiteral("myLocalPurchase"),   QStringLiteral("myLocalPurchaseItems"),
};
const QStringList clearOrder = {
    QStringLiteral("DovrelantBox"),     QStringLiteral("myInvoicesBox"),       QStringLiteral("myInvoiceItemsBox"),
    QStringLiteral("mainPurchasesBox"), QStringLiteral("mainPurchaseItemsBox"), QStringLiteral("myLocalInvoices"),
    QStringLiteral("myLocalInvoiceItems"), QStringLiteral("myLocalPurchase"),   QStringLiteral("myLocalPurchaseItems"),
};

quint64 &leftCount()
{
    // Bumped by dataClear and dataClearWithPrefs before any box is opened, so earlier work sees
    // the change at once.
    static quint64 count = 0;
    return count;
}

// Outlives the screen that started the clearing, which is replaced at once.
QObject *clearingContext()
{
    static QObject context;
    return &context;
}

void logFailure(const QString &error)
{
    DebugLog::error(QStringLiteral("clearing the local boxes: ") + error);
}

// Opens the boxes one after another, then starts every clear.
void openFrom(int index, bool withPrefs)
{
    // Clears start only after the last open succeeds and are not waited for; the debug line is
    // written once they are started.
    if (index == openOrder.size()) {
        for (const QString &name : clearOrder)
            BoxAccess::clear(name, logFailure);
        if (withPrefs)
            services().preferences().clear();
        DebugLog::write(QStringLiteral("CLEAR DB"));
        return;
    }
    // A failed open ends the chain: the remaining boxes are neither opened nor cleared, but a call
    // with preferences still clears them.
    BoxAccess::open(openOrder[index], clearingContext(), [index, withPrefs] { openFrom(index + 1, withPrefs); },
                    [withPrefs](const QString &error) {
                        logFailure(error);
                        // A box that cannot be opened must not keep a Logout signed in.
                        if (withPrefs)
                            services().preferences().clear();
                    });
}
} // namespace

quint64 clearStorge::accountsLeft()
{
    return leftCount();
}

void clearStorge::dataClear()
{
    ++leftCount();
    openFrom(0, false);
}

void clearStorge::dataClearWithPrefs()
{
    ++leftCount();
    openFrom(0, true);
}
