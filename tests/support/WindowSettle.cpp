/*
 * Polls a window in fixed turns until it stays quiet for eight turns in a row. A turn is busy when
 * a visible ScreenLoader is loading or, if asked, a reply of the client's network manager is
 * unfinished. settle() gives up and returns false once timeoutMs has passed.
 */
#include "WindowSettle.h"

#include "AppServices.h"
#include "HttpClient.h"
#include "ScreenLoader.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QWidget>

bool WindowSettle::anyLoading(QWidget *root)
{
    const auto loaders = root->findChildren<ScreenLoader *>();
    for (ScreenLoader *l : loaders)
        if (l->isVisible() && l->isLoading())
            return true;
    return false;
}

bool WindowSettle::requestsPending()
{
    // Finds the replies among the network manager's children.
    const auto replies = services().http().manager()->findChildren<QNetworkReply *>();
    for (const QNetworkReply *r : replies)
        if (!r->isFinished())
            return true;
    return false;
}

bool WindowSettle::settle(QWidget *window, int timeoutMs, bool waitForRequests, int turnMs)
{
    QElapsedTimer clock;
    clock.start();
    int quietTurns = 0;
    while (clock.elapsed() < timeoutMs) {
        QTest::qWait(turnMs);
        const bool busy = anyLoading(window) || (waitForRequests && requestsPending());
        // Any busy turn restarts the count. With the default 50 ms turn, rest needs about 400 ms
        // of quiet; with shortTurnMs it needs 120 ms.
        quietTurns = busy ? 0 : quietTurns + 1;
        if (quietTurns >= 8)
            return true;
    }
    return false;
}
