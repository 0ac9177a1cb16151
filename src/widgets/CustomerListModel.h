#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>

// The customer selector's rows: name, address line and the customer's picture,
// from the picture cache when a row is first painted.
class CustomerListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { AddressRole = Qt::UserRole + 1, PictureRole, IdRole };

    explicit CustomerListModel(QObject *parent = nullptr);
    void setCustomers(const QJsonArray &customers);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    QJsonObject customerAt(int row) const { return m_rows.at(row).toObject(); }

    static QString addressLine(const QJsonObject &customer);

private:
    QPixmap pictureOf(const QString &file) const;

    QJsonArray m_rows;
    mutable QHash<QString, QPixmap> m_scaled; // pictures that have arrived, at row size
};
