// Writes a picture of every registered screen at 1920x1080 and 1280x800 into
// the folder given as the first argument. Fails only when a screen cannot be
// reached (or the program crashes).
#include "GalleryShot.h"

#include "AppFonts.h"
#include "BottomBar.h"
#include "Toast.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ApiClient.h"
#include "functions/BoxAccess.h"
#include "Theme.h"
#include "WindowSettle.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "vessa/vessa.h"

#include <cstdio>

namespace {
DemoStandin *demo = nullptr;
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    AppFonts::load();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath() + QStringLiteral("/gallery");
    const QRegularExpression only(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("."));
    QDir().mkpath(out);

    QTemporaryDir storeHome;
    vessa::Vessa().init(storeHome.path().toStdString());
    DemoStandin standin;
    demo = &standin;
    if (!standin.start({QStringLiteral("--demo")}, QStringLiteral("1"))) {
        std::fprintf(stderr, "gallery: the stand-in did not start or sign in\n");
        return 2;
    }
    // The box holds the account's reference data, as after a dashboard load.
    if (!standin.downloadReferenceData()) {
        std::fprintf(stderr, "gallery: the reference download did not end\n");
        return 2;
    }

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *nav = new Navigator(&window);
    Navigator::setMain(nav);
    layout->addWidget(nav);
    window.show();

    int failures = 0, written = 0;
    const QList<QSize> sizes = {QSize(1920, 1080), QSize(1280, 800)};
    for (const GalleryShot &shot : Gallery::shots()) {
        if (!only.match(shot.name).hasMatch())
            continue;
        for (const QSize &size : sizes) {
            window.resize(size);
            nav->replaceStack(new QWidget);
            QTest::qWait(20);
            GalleryContext g{*nav, standin.server, standin.ctx, size};
            const bool reached = shot.open(g);
            const QString file = QStringLiteral("%1/%2-%3x%4.png")
                                     .arg(out, QString(shot.name).replace(u'/', u'-'))
                                     .arg(size.width())
                                     .arg(size.height());
            if (!reached) {
                ++failures;
                std::fprintf(stderr, "gallery: %s at %dx%d could not be reached\n", qPrintable(shot.name),
                             size.width(), size.height());
            }
            window.grab().save(file);
            ++written;
            // Dialogs and pushed pages go with the stack; messages over the
            // window go too, so none shows in the next picture.
            for (OverlayDialog *d : nav->dialogs())
                d->reject();
            for (QLabel *message : window.findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (qobject_cast<Toast *>(message) || qobject_cast<BottomBar *>(message))
                    delete message;
        }
    }
    nav->replaceStack(new QWidget);
    QTest::qWait(50);
    std::printf("gallery: %d pictures in %s, %d screens not reached\n", written, qPrintable(out), failures);
    return failures == 0 ? 0 : 1;
}
