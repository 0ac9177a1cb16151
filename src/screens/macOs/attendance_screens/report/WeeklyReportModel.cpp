/*
 * Holds the report's heads, rows and cell texts and serves them to the table. setReport replaces
 * everything in one model reset and pads every row to the number of heads. data picks alignment
 * and colours by whether a cell is the name or reads "NA".
 */
#include "WeeklyReportModel.h"

#include <QColor>
#include <QFont>

namespace {
qsizetype columnsFor(qsizetype dayCount)
{
    // The name, the days, then total and pay: 7 days give 10 columns, and with no days only the
    // name column exists.
    return dayCount > 0 ? 1 + dayCount + 2 : 1;
}
} // namespace

QList<QStringList> WeeklyReportModel::cellsOf(const QList<WeeklyReportRow> &rows, qsizetype dayCount)
{
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const WeeklyReportRow &r : rows) {
        QStringList row{r.name};
        row << r.attendance();
        // A row never has more or fewer cells than the table has columns.
        row.resize(columnsFor(dayCount));
        cells << row;
    }
    return cells;
}

void WeeklyReportModel::setReport(const QStringList &dayHeads, QList<WeeklyReportRow> rows)
{
    QList<QStringList> cells = cellsOf(rows, dayHeads.size());
    setReport(dayHeads, std::move(rows), std::move(cells));
}

void WeeklyReportModel::setReport(const QStringList &dayHeads, QList<WeeklyReportRow> rows, QList<QStringList> cells)
{
    // Between the begin and end of the reset, attached views drop their indexes, so the heads,
    // rows and cells change together.
    beginResetModel();
    m_heads = QStringList{QStringLiteral("Staff Name")};
    if (!dayHeads.isEmpty())
        m_heads << dayHeads << QStringLiteral("Total Hours") << QStringLiteral("Estimated Pay");
    m_rows = std::move(rows);
    m_cells = std::move(cells);
    // Padded again to the heads actually set, in case the cells were made for another day count.
    for (QStringList &row : m_cells)
        row.resize(m_heads.size());
    endResetModel();
}

int WeeklyReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

int WeeklyReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_heads.size());
}

QVariant WeeklyReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size() || index.column() >= m_heads.size())
        return {};
    const QString &text = m_cells.at(index.row()).at(index.column());
    const bool nameCell = index.column() == 0;
    // Only "NA" in a day, total or pay column counts as no work; the name column is never
    // coloured.
    const bool none = !nameCell && text == QLatin1String("NA");
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::TextAlignmentRole:
        return nameCell ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant(int(Qt::AlignCenter));
    case Qt::BackgroundRole:
        if (nameCell)
            return {};
        return none ? QColor(0xff, 0xeb, 0xee) : QColor(0xe8, 0xf5, 0xe9);
    case Qt::ForegroundRole:
        if (nameCell)
            return {};
        return none ? QColor(0x9e, 0x9e, 0x9e) : QColor(0xc6, 0x28, 0x28);
    default:
        return {};
    }
}

QVariant WeeklyReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only column heads are given; the report hides the vertical header.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_heads.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_heads.at(section);
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}
