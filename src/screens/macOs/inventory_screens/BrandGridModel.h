#pragma once

#include <QAbstractListModel>
#include <QJsonObject>

// All brands of the box and the ones shown (after a chip or a search), by
// index, so filtering never copies records.
class BrandGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, ImageRole };
    using QAbstractListModel::QAbstractListModel;

    void setAll(QList<QJsonObject> brands);
    void showAll();
    void showVendor(const QString &vendorId);
    void search(const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QJsonObject record(int row) const;

private:
    void show(QList<int> rows);

    QList<QJsonObject> m_all;
    QStringList m_names, m_namesLower, m_codes, m_vendors, m_images;
    QList<int> m_shown;
};
