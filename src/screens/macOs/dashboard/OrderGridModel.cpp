/*
 * A read-only, flat list model over a JSON array of order records, one row per element. RecordRole
 * returns the whole object. Display and accessible text give "Inv #" or "Po #" followed by the
 * number, depending on the kind.
 */
#include "OrderGridModel.h"

#include "JsonText.h"

#include <QJsonObject>

OrderGridModel::OrderGridModel(Kind kind, QJsonArray rows, QObject *parent)
    : QAbstractListModel(parent), m_kind(kind), m_rows(std::move(rows))
{
}

int OrderGridModel::rowCount(const QModelIndex &parent) const
{
    // Rows exist only at the top level; a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QJsonObject OrderGridModel::record(int row) const
{
    // The caller must pass a row in range; data checks this before calling.
    return m_rows.at(row).toObject();
}

QVariant OrderGridModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end of the array, and invalid indexes, return an empty value.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == RecordRole)
        return record(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const QJsonObject r = record(index.row());
        return m_kind == Kind::Invoice ? QStringLiteral("Inv #") + JsonText::of(r, QStringLiteral("invoiceNum"))
                                       : QStringLiteral("Po #") + JsonText::of(r, QStringLiteral("poNum"));
    }
    return {};
}
