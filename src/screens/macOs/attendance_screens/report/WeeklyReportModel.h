#pragma once

#include "WeeklyReportRow.h"

#include <QAbstractTableModel>

// The weekly report's table: "Staff Name", one column per day, "Total
// Hours" and "Estimated Pay"; every row has a cell in every column. Days
// without work read "NA" in grey on light red, worked times and the pay in
// red on light green.
class WeeklyReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The day heads and the rows; no heads: the table before a range is picked.
    void setReport(const QStringList &dayHeads, QList<WeeklyReportRow> rows);
    // The same with each row's cell texts made beforehand by cellsOf: a
    // month of a large staff's cells is made on a worker.
    void setReport(const QStringList &dayHeads, QList<WeeklyReportRow> rows, QList<QStringList> cells);
    static QList<QStringList> cellsOf(const QList<WeeklyReportRow> &rows, qsizetype dayCount);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QStringList heads() const { return m_heads; }

private:
    QStringList m_heads = {QStringLiteral("Staff Name")};
    QList<WeeklyReportRow> m_rows;
    QList<QStringList> m_cells; // the texts of each row, made once
};
