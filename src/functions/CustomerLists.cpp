#include "CustomerLists.h"

#include "JsonText.h"

#include "vessax.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>
#include <memory>

void CustomerLists::make(vessa::BoxValue customers, const QObject *context, std::function<void(Lists)> done)
{
    QPointer<const QObject> alive(context);
    QThreadPool::globalInstance()->start([customers = std::move(customers), alive, done = std::move(done)] {
        auto made = std::make_shared<Lists>();
        made->full = vessax::toJson(customers).toArray();
        for (const QJsonValue &c : std::as_const(made->full))
            if (JsonText::textIs(c.toObject(), QStringLiteral("custStatus"), QLatin1StringView("1")))
                made->shown.append(c);
        // The application object lives on the window's thread; `alive` is
        // looked at there, where `context` would be deleted.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [made, alive, done] {
                if (alive)
                    done(std::move(*made));
            },
            Qt::QueuedConnection);
    });
}
