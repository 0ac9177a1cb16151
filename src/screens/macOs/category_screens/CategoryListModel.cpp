#include "CategoryListModel.h"

#include "JsonText.h"
#include "ListSearch.h"

void CategoryListModel::setLoaded(QList<QJsonObject> loaded)
{
    beginResetModel();
    m_loaded = std::move(loaded);
    m_codes.clear();
    m_names.clear();
    m_namesLower.clear();
    m_shown.clear();
    for (int i = 0; i < m_loaded.size(); ++i) {
        m_codes.append(JsonText::of(m_loaded[i], QStringLiteral("categoryNum_SID")));
        m_names.append(JsonText::of(m_loaded[i], QStringLiteral("categoryName")));
        m_namesLower.append(m_names.last().toLower());
        m_shown.append(i);
    }
    endResetModel();
}

void CategoryListModel::filter(const QString &text)
{
    beginResetModel();
    m_shown = ListSearch::filterIndexes(
        int(m_loaded.size()), text, [this](int i) { return m_codes[i]; }, [this](int i) { return m_namesLower[i]; });
    endResetModel();
}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const int i = m_shown[index.row()];
    if (role == Qt::DisplayRole)
        return m_names[i];
    return {};
}

QJsonObject CategoryListModel::record(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_loaded[m_shown[row]] : QJsonObject();
}
