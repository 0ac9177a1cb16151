/*
 * Holds brand records and, in parallel lists built once by read, the text each row shows or is
 * searched by, so setAll and the filters only move integer indexes. m_shown maps each view row to
 * a position in those lists. showAll, showVendor and search each build a new index list and hand
 * it to show. show asks ShownRows for a plan and then either resets the view or applies removal
 * runs and then insertion runs. data and record both read through m_shown, so a row number always
 * means a row of the current filtered list.
 */
#include "BrandGridModel.h"

#include "JsonText.h"
#include "PictureAddress.h"
#include "PictureCache.h"
#include "ListSearch.h"
#include "ShownRows.h"

#include <algorithm>

// Every list gets one entry per record in the same order, so index i names the same brand in all,
// names, namesLower, codes, vendors and images alike.
BrandGridModel::Loaded BrandGridModel::read(QList<QJsonObject> brands)
{
    Loaded l;
    l.all = std::move(brands);
    for (const QJsonObject &b : l.all) {
        l.names.append(JsonText::of(b, QStringLiteral("name")));
        l.namesLower.append(l.names.last().toLower());
        l.codes.append(JsonText::of(b, QStringLiteral("fastcode")));
        l.vendors.append(JsonText::of(b, QStringLiteral("vendorID_SID")));
        // A logo that is missing or not a file name shows the placeholder.
        l.images.append(JsonText::isText(b, QStringLiteral("img")) ? b.value(QStringLiteral("img")).toString() : QString());
    }
    return l;
}

void BrandGridModel::setAll(Loaded loaded)
{
    // New records in the same places: only a reset tells a view.
    beginResetModel();
    m_loaded = std::move(loaded);
    ListSearch::prepare();
    m_shown.clear();
    m_shown.reserve(m_loaded.all.size());
    // After a reset every loaded brand shows, e.g. 40 records give m_shown 0 to 39, which drops
    // any chip or search filter.
    for (int i = 0; i < m_loaded.all.size(); ++i)
        m_shown.append(i);
    endResetModel();
    // The logos many brands share are asked for now, not when a key first
    // shows one of those brands.
    PictureCache::instance().askForShared(m_loaded.images, [](const QString &file) { return PictureAddress::inFolder(QString(), file); });
}

void BrandGridModel::showAll()
{
    QList<int> rows;
    rows.reserve(m_loaded.all.size());
    for (int i = 0; i < m_loaded.all.size(); ++i)
        rows.append(i);
    show(std::move(rows));
}

void BrandGridModel::showVendor(const QString &vendorId)
{
    QList<int> rows;
    for (int i = 0; i < m_loaded.all.size(); ++i)
        if (m_loaded.vendors[i] == vendorId)
            rows.append(i);
    show(std::move(rows));
}

void BrandGridModel::search(const QString &text)
{
    // Codes and lowered names are read by index from the lists read built, so no name is lowered
    // again on each keystroke.
    show(ListSearch::filterIndexes(
        int(m_loaded.all.size()), text, [this](int i) { return m_loaded.codes[i]; }, [this](int i) { return m_loaded.namesLower[i]; }));
}

void BrandGridModel::show(QList<int> rows)
{
    // Removal runs apply at positions of the old list and insertion runs at positions of the new
    // one, each wrapped in the begin and end calls a view needs to stay in step.
    const ShownRows::Plan plan = ShownRows::plan(m_shown, rows);
    if (plan.reset) {
        beginResetModel();
        m_shown = std::move(rows);
        endResetModel();
        return;
    }
    for (const ShownRows::Run &r : plan.removals) {
        beginRemoveRows({}, r.at, r.at + r.count - 1);
        m_shown.remove(r.at, r.count);
        endRemoveRows();
    }
    for (const ShownRows::Run &r : plan.insertions) {
        beginInsertRows({}, r.at, r.at + r.count - 1);
        // Zeros make room first, then the run's indexes are copied from the same positions of
        // rows, which holds the final order.
        m_shown.insert(r.at, r.count, 0);
        std::copy_n(rows.cbegin() + r.at, r.count, m_shown.begin() + r.at);
        endInsertRows();
    }
}

int BrandGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant BrandGridModel::data(const QModelIndex &index, int role) const
{
    // A row past the shown list gives an empty value rather than reading out of range.
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const int i = m_shown[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return m_loaded.names[i];
    case ImageRole:
        return m_loaded.images[i];
    default:
        return {};
    }
}

QJsonObject BrandGridModel::record(int row) const
{
    // Any row out of range, -1 included, gives an empty object.
    return row >= 0 && row < m_shown.size() ? m_loaded.all[m_shown[row]] : QJsonObject();
}
