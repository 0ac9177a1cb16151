#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QVector>

// The picker's products for the grid: all of them as loaded, the ones the
// last search left; their pictures come from the picture cache as cells ask.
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
    static QPixmap pictureOf(const QString &file);

    QVector<QJsonObject> m_all;
    QVector<QString> m_code, m_nameLower;
    QList<int> m_shown;
};
