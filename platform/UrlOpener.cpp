/*
 * Sends addresses to the handler kept in a function-static, or to QDesktopServices while that
 * handler is empty; an invalid address is logged and refused.
 */
#include "UrlOpener.h"

#include "DebugLog.h"

#include <QDesktopServices>

namespace {
UrlOpener::Handler &handler()
{
    static UrlOpener::Handler h;
    return h;
}
} // namespace

bool UrlOpener::open(const QUrl &url)
{
    if (!url.isValid()) {
        DebugLog::error(QStringLiteral("cannot open an invalid address"));
        return false;
    }
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setHandler(Handler h)
{
    handler() = std::move(h);
}
