#pragma once

#include <QAbstractListModel>
#include <QJsonArray>

// Open orders or purchase orders as a list model; each row is its record.
class OrderGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Kind { Invoice, Purchase };
    enum Role { RecordRole = Qt::UserRole + 1 };

    OrderGridModel(Kind kind, QJsonArray rows, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QJsonObject record(int row) const;

private:
    Kind m_kind;
    QJsonArray m_rows;
};
