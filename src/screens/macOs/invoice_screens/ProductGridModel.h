#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QSet>
#include <QVector>

// The picker's products for the grid: all of them as loaded, the ones the
// last search left, and their pictures fetched as cells ask for them.
class ProductGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ProductGridModel(QObject *parent = nullptr);

    void setProducts(const QJsonArray &products);
    // The list search over fast code (numbers) or product name (text).
    void filter(const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    int loadedCount() const { return int(m_all.size()); }
    QJsonObject productAt(int row) const { return m_all.value(m_shown.value(row, -1)); }

private:
    void fetchPicture(const QString &file) const;

    QVector<QJsonObject> m_all;
    QVector<QString> m_code, m_nameLower;
    QList<int> m_shown;
    mutable QHash<QString, QPixmap> m_pictures;
    mutable QSet<QString> m_requested;
};
