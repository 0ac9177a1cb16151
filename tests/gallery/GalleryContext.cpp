// The shots' context over a running stand-in and a window's navigator; shared
// by the gallery and the programs that walk its shots with other data.
#include "GalleryShot.h"

#include "ApiClient.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "StandinProcess.h"
#include "WindowSettle.h"
#include "functions/BoxAccess.h"

#include <QJsonArray>
#include <QTest>

QList<GalleryShot> &Gallery::shots()
{
    static QList<GalleryShot> all;
    return all;
}

bool GalleryContext::settle(int timeoutMs)
{
    if (settleOnRequests)
        return WindowSettle::settle(nav.window(), timeoutMs, true, WindowSettle::shortTurnMs);
    return WindowSettle::settle(nav.window(), timeoutMs);
}

AccountContext GalleryContext::asLevel(const QString &level)
{
    AccountContext c = ctx;
    c.accountLevel = level;
    return c;
}

QList<QJsonObject> GalleryContext::boxList(const QString &key) const
{
    const StandinProcess::CallScope ownRead; // the test's work, as a call is
    QList<QJsonObject> out;
    const QJsonValue list = BoxAccess::get(QStringLiteral("DovrelantBox"), key).value_or(QJsonValue());
    for (const QJsonValue &v : list.toArray())
        out.append(v.toObject());
    return out;
}

QJsonObject GalleryContext::post(const QString &script, const QList<QPair<QString, QString>> &more)
{
    StandinProcess::Fields fields = {{"userNum", ctx.userNum}, {"accNum", ctx.accNum}, {"token", ctx.token},
                                     {"udid", ApiClient::udid()}, {"action", "1"}};
    return server.post(script, fields + more);
}

bool GalleryContext::click(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    QTest::mouseClick(widget, Qt::LeftButton);
    return true;
}

OverlayDialog *GalleryContext::dialog() const
{
    return nav.topDialog();
}
