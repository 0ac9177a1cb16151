#pragma once

#include "AccountContext.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <functional>

class Navigator;
class OverlayDialog;
class StandinProcess;
class QWidget;

// The screen gallery: every screen and dialog of the client, opened against
// the demo stand-in and written as a PNG at each window size. Each section
// registers its shots in a file of its own under shots/:
//
//   GALLERY_SHOT("purchases/home", [](GalleryContext &g) {
//       g.nav.replaceStack(new PurchaseHomePage(g.ctx));
//       return g.settle();
//   })
//
// A shot starts from an empty stack in a window already at its size, opens
// its screen (pushing, clicking, opening dialogs as a user would) and answers
// false when the screen could not be reached; the gallery then fails.
struct GalleryContext
{
    Navigator &nav;
    StandinProcess &server;
    AccountContext ctx; // demo account 1001, Admin ("1")
    QSize size;         // the window's size for this picture
    // Settles on a shorter quiet once no request is on its way either: for
    // programs that open every shot many times.
    bool settleOnRequests = false;

    // Waits until no screen loader in the window is loading and the event
    // loop has gone quiet; false after timeoutMs.
    bool settle(int timeoutMs = 20000);
    // The context of another level in account 1001 (the demo users by level).
    AccountContext asLevel(const QString &level);
    // A list of the main box as the reference download left it.
    QList<QJsonObject> boxList(const QString &key) const;
    // A business script posted with the demo account's session fields first.
    QJsonObject post(const QString &script, const QList<QPair<QString, QString>> &more = {});
    // Clicks a widget as a user would; false when it is missing or hidden.
    bool click(QWidget *widget);
    // The dialog over the top screen, or null.
    OverlayDialog *dialog() const;
    // The top screen, cast; null when it is not a T.
    template <class T> T *top() const;
};

struct GalleryShot
{
    QString name; // "section/screen"; the file is "<section>-<screen>-<w>x<h>.png"
    std::function<bool(GalleryContext &)> open;
};

namespace Gallery {
QList<GalleryShot> &shots();
struct Registrar
{
    Registrar(const QString &name, std::function<bool(GalleryContext &)> open)
    {
        shots().append({name, std::move(open)});
    }
};
}

#define GALLERY_CONCAT2(a, b) a##b
#define GALLERY_CONCAT(a, b) GALLERY_CONCAT2(a, b)
#define GALLERY_SHOT(name, ...)                                                                                       \
    static const Gallery::Registrar GALLERY_CONCAT(galleryShot_, __LINE__)(QStringLiteral(name), __VA_ARGS__);

#include "Navigator.h"
template <class T> T *GalleryContext::top() const
{
    return qobject_cast<T *>(nav.current());
}
