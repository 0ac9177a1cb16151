#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <functional>
#include <memory>

// Work that would hold the window (reading a reply of megabytes) done on a
// worker: `work` runs there and owns what it reads; its result reaches
// `done` on the window's thread, and only while `context` lives. `done` may
// move the result's parts out: what it leaves is freed there.
namespace OffThread {
template <class Result>
void run(const QObject *context, std::function<Result()> work, std::function<void(Result &)> done)
{
    QPointer<const QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)] {
        auto result = std::make_shared<Result>(work());
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [guard, result, done] {
                    if (guard)
                        done(*result);
                },
                Qt::QueuedConnection);
    });
}
} // namespace OffThread
