#include "CatalogueData.h"

#include "NumberText.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {
CatalogueData::BoxReader &boxReader()
{
    static CatalogueData::BoxReader reader;
    return reader;
}
CatalogueData::Refresher &downloadHook()
{
    static CatalogueData::Refresher hook;
    return hook;
}
CatalogueData::Refresher &refreshHook()
{
    static CatalogueData::Refresher hook;
    return hook;
}

void later(const QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(0, const_cast<QObject *>(context), std::move(fn));
}
} // namespace

void CatalogueData::readMainBox(const QStringList &keys, const QObject *context, ListsCallback callback)
{
    if (boxReader()) {
        boxReader()(keys, context, std::move(callback));
        return;
    }
    later(context, [keys, callback] {
        Lists lists;
        for (const auto &k : keys)
            lists.insert(k, std::nullopt);
        callback(lists);
    });
}

void CatalogueData::fullDownload(const AccountContext &ctx, const QObject *context, Done done)
{
    if (downloadHook()) {
        downloadHook()(ctx, context, std::move(done));
        return;
    }
    later(context, std::move(done));
}

void CatalogueData::productRefresh(const AccountContext &ctx, const QObject *context, Done done)
{
    if (refreshHook()) {
        refreshHook()(ctx, context, std::move(done));
        return;
    }
    later(context, std::move(done));
}

std::optional<QString> CatalogueData::qtyView(const QString &bottles, const QString &perCase)
{
    const auto b = NumberText::parseFinite(bottles);
    bool ok = false;
    const qlonglong per = perCase.toLongLong(&ok);
    if (!b || !ok || per == 0)
        return std::nullopt;
    const auto whole = static_cast<qlonglong>(std::trunc(*b));
    qlonglong rest = whole % per;
    if (rest < 0)
        rest += per < 0 ? -per : per;
    return QString::number(whole / per) + QLatin1Char('/') + QString::number(rest);
}

void CatalogueData::setBoxReader(BoxReader reader)
{
    boxReader() = std::move(reader);
}

void CatalogueData::setFullDownload(Refresher refresher)
{
    downloadHook() = std::move(refresher);
}

void CatalogueData::setProductRefresh(Refresher refresher)
{
    refreshHook() = std::move(refresher);
}
