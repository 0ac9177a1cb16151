#pragma once

#include <QAbstractListModel>
#include <QJsonObject>

// The loaded categories and the rows the search shows, by index into them,
// so a keystroke never copies records.
class CategoryListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { RecordRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    void setLoaded(QList<QJsonObject> loaded);
    void filter(const QString &text);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QJsonObject record(int row) const;
    int loadedCount() const { return int(m_loaded.size()); }

private:
    QList<QJsonObject> m_loaded;
    QStringList m_codes;
    QStringList m_names;
    QStringList m_namesLower;
    QList<int> m_shown;
};
