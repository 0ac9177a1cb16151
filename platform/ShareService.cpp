/*
 * Passes a share to the handler set through setHandler, or else puts the file's local URL and the
 * text on the clipboard together.
 */
#include "ShareService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {
ShareService::Handler &handler()
{
    static ShareService::Handler h;
    return h;
}

bool desktopShare(const QString &filePath, const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Without a clipboard the share reports failure.
    if (!clipboard)
        return false;
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(filePath)});
    data->setText(text);
    // The clipboard takes ownership of the data, so it is never deleted here.
    clipboard->setMimeData(data);
    return true;
}
} // namespace

bool ShareService::share(const QString &filePath, const QString &text)
{
    return handler() ? handler()(filePath, text) : desktopShare(filePath, text);
}

void ShareService::setHandler(Handler h)
{
    handler() = std::move(h);
}
