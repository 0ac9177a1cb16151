#include "BrandGridModel.h"

#include "JsonText.h"
#include "ListSearch.h"

void BrandGridModel::setAll(QList<QJsonObject> brands)
{
    m_all = std::move(brands);
    m_names.clear();
    m_namesLower.clear();
    m_codes.clear();
    m_vendors.clear();
    m_images.clear();
    for (const QJsonObject &b : m_all) {
        m_names.append(JsonText::of(b, QStringLiteral("name")));
        m_namesLower.append(m_names.last().toLower());
        m_codes.append(JsonText::of(b, QStringLiteral("fastcode")));
        m_vendors.append(JsonText::of(b, QStringLiteral("vendorID_SID")));
        // A logo that is missing or not a file name shows the placeholder.
        m_images.append(JsonText::isText(b, QStringLiteral("img")) ? b.value(QStringLiteral("img")).toString() : QString());
    }
    showAll();
}

void BrandGridModel::showAll()
{
    QList<int> rows;
    rows.reserve(m_all.size());
    for (int i = 0; i < m_all.size(); ++i)
        rows.append(i);
    show(std::move(rows));
}

void BrandGridModel::showVendor(const QString &vendorId)
{
    QList<int> rows;
    for (int i = 0; i < m_all.size(); ++i)
        if (m_vendors[i] == vendorId)
            rows.append(i);
    show(std::move(rows));
}

void BrandGridModel::search(const QString &text)
{
    show(ListSearch::filterIndexes(
        int(m_all.size()), text, [this](int i) { return m_codes[i]; }, [this](int i) { return m_namesLower[i]; }));
}

void BrandGridModel::show(QList<int> rows)
{
    beginResetModel();
    m_shown = std::move(rows);
    endResetModel();
}

int BrandGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant BrandGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const int i = m_shown[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return m_names[i];
    case ImageRole:
        return m_images[i];
    default:
        return {};
    }
}

QJsonObject BrandGridModel::record(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_all[m_shown[row]] : QJsonObject();
}
