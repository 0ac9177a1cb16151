/*
 * Holds category records for a list view. read extracts each record's code, name and lowercased
 * name once. setLoaded installs them with every row shown, and filter keeps only the indexes that
 * ListSearch matches. View rows map through m_shown to the loaded records.
 */
#include "CategoryListModel.h"

#include "JsonText.h"
#include "ListSearch.h"

CategoryListModel::Loaded CategoryListModel::read(QList<QJsonObject> records)
{
    Loaded l;
    l.records = std::move(records);
    for (const QJsonObject &r : l.records) {
        l.codes.append(JsonText::of(r, QStringLiteral("categoryNum_SID")));
        l.names.append(JsonText::of(r, QStringLiteral("categoryName")));
        // Lowered once here, so each keystroke's filter compares against text that is already
        // prepared.
        l.namesLower.append(l.names.last().toLower());
    }
    return l;
}

void CategoryListModel::setLoaded(Loaded loaded)
{
    beginResetModel();
    m_loaded = std::move(loaded);
    m_shown.clear();
    for (int i = 0; i < m_loaded.records.size(); ++i)
        m_shown.append(i);
    endResetModel();
}

void CategoryListModel::filter(const QString &text)
{
    beginResetModel();
    // Codes are passed as read and names lowered; which rows match is decided by ListSearch.
    m_shown = ListSearch::filterIndexes(
        int(m_loaded.records.size()), text, [this](int i) { return m_loaded.codes[i]; }, [this](int i) { return m_loaded.namesLower[i]; });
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
    // Only DisplayRole yields a value, the category name. Every other role gives an empty
    // QVariant.
    if (role == Qt::DisplayRole)
        return m_loaded.names[i];
    return {};
}

QJsonObject CategoryListModel::record(int row) const
{
    // Negative or past-the-end rows give an empty object instead of indexing out of range.
    return row >= 0 && row < m_shown.size() ? m_loaded.records[m_shown[row]] : QJsonObject();
}
