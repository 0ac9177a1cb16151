/*
 * Splits the stored tax region list into three lists by type and turns a list into dropdown
 * entries. read opens the box, converts the stored value to JSON on a worker and passes the split
 * lists to done. A failed open is logged and passes empty lists.
 */
#include "TaxRegionLists.h"

#include "DebugLog.h"
#include "JsonText.h"
#include "OffThread.h"
#include "functions/BoxAccess.h"
#include "box_json.h"

#include <QJsonArray>

TaxRegionLists TaxRegionLists::from(const QJsonValue &stored)
{
    TaxRegionLists lists;
    for (const QJsonValue &v : stored.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject region = v.toObject();
        const QString type = JsonText::of(region, QStringLiteral("regionType"));
        // regionType is compared as text: "1" is city, "3" state and "2" county. A region with any
        // other type text is dropped.
        if (type == QLatin1String("1"))
            lists.city.append(region);
        else if (type == QLatin1String("3"))
            lists.state.append(region);
        else if (type == QLatin1String("2"))
            lists.county.append(region);
    }
    return lists;
}

void TaxRegionLists::read(const QObject *context, std::function<void(const TaxRegionLists &)> done)
{
    const QString box = QStringLiteral("DovrelantBox");
    BoxAccess::open(
        box, context,
        [box, context, done] {
            // Region names may be megabytes: made into JSON on a worker.
            const std::optional<vessa::BoxValue> stored = BoxAccess::value(box, QStringLiteral("TaxRegions"));
            OffThread::run<TaxRegionLists>(
                context, [stored] { return from(stored ? vessax::toJson(*stored) : QJsonValue()); },
                [done](TaxRegionLists &lists) { done(lists); });
        },
        [done](const QString &error) {
            DebugLog::error(error);
            done({});
        });
}

QString TaxRegionLists::noneId(const QList<QJsonObject> &regions)
{
    for (const QJsonObject &r : regions)
        if (JsonText::of(r, QStringLiteral("regionName")) == QLatin1String("NONE"))
            return JsonText::forField(r, QStringLiteral("taxID"));
    return {};
}

QList<LabelledDropdown::Entry> TaxRegionLists::entries(const QList<QJsonObject> &regions)
{
    QList<LabelledDropdown::Entry> out;
    // Entries keep the regions' order, so entry i describes regions[i].
    out.reserve(regions.size());
    for (const QJsonObject &r : regions)
        out.append({JsonText::of(r, QStringLiteral("regionName")), JsonText::forField(r, QStringLiteral("taxID"))});
    return out;
}
