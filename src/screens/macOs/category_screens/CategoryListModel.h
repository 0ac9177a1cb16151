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

    // What the categories show and are searched by, read on any thread:
    // lowering names of any length would hold the window.
    struct Loaded
    {
        QList<QJsonObject> records;
        QStringList codes, names, namesLower;
    };
    static Loaded read(QList<QJsonObject> records);
    void setLoaded(Loaded loaded);
    void filter(const QString &text);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QJsonObject record(int row) const;
    int loadedCount() const { return int(m_loaded.records.size()); }

private:
    Loaded m_loaded;
    QList<int> m_shown;
};
