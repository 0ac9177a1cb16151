/*
 * Builds the full and the shown customer arrays on a pool thread and hands them back through a
 * queued call on the application object. Large lists are turned into JSON in up to four slices on
 * plain threads, then joined in slice order. The shown list then keeps the objects that pass the
 * custStatus "1" test.
 */
#include "CustomerLists.h"

#include "JsonText.h"

#include "box_json.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Thousands of customers made JSON in a few parts at once, joined in order
// (the parts' records are shared, not copied).
QJsonArray inParts(const vessa::BoxValue &customers)
{
    if (!customers.isList())
        return vessax::toJson(customers).toArray();
    const std::vector<vessa::BoxValue> &items = customers.asList().items();
    // Example: 2,500 customers give 2 parts, split at index 1,250; under 2,000 stays one part, and
    // 4,000 or more uses four.
    const std::size_t parts = std::clamp<std::size_t>(items.size() / 1000, 1, 4);
    if (parts == 1)
        return vessax::toJson(customers).toArray();
    std::vector<QJsonArray> made(parts);
    // Each call writes only its own slot of made, so the threads share no written state; the
    // calling thread converts part 0 itself.
    const auto make = [&](std::size_t k) {
        vessa::BoxList part(customers.asList().kind());
        // Bounds of k*n/parts place every item in exactly one part even when n does not divide
        // evenly.
        part.items().assign(items.begin() + std::ptrdiff_t(k * items.size() / parts),
                            items.begin() + std::ptrdiff_t((k + 1) * items.size() / parts));
        made[k] = vessax::toJson(vessa::BoxValue(std::move(part))).toArray();
    };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < parts; ++k)
        helpers.emplace_back(make, k);
    make(0);
    for (std::thread &t : helpers)
        t.join();
    QJsonArray full = std::move(made[0]);
    for (std::size_t k = 1; k < parts; ++k)
        for (const QJsonValue &c : std::as_const(made[k]))
            full.append(c);
    return full;
}
} // namespace

void CustomerLists::make(vessa::BoxValue customers, const QObject *context, std::function<void(Lists)> done)
{
    QPointer<const QObject> alive(context);
    QThreadPool::globalInstance()->start([customers = std::move(customers), alive, done = std::move(done)] {
        auto made = std::make_shared<Lists>();
        made->full = inParts(customers);
        for (const QJsonValue &c : std::as_const(made->full))
            if (JsonText::textIs(c.toObject(), QStringLiteral("custStatus"), QLatin1StringView("1")))
                made->shown.append(c);
        // The application object lives on the window's thread; `alive` is
        // looked at there, where `context` would be deleted.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [made, alive, done] {
                // The guard is read when the queued call runs, so a context deleted after the task
                // started drops the lists.
                if (alive)
                    done(std::move(*made));
            },
            Qt::QueuedConnection);
    });
}
