#pragma once

#include <QFrame>

class _dashboardHomeState;

// The "Quick Report" card: the dashboard's figures in a two-column table;
// money rows for administrators only.
class QuickReport : public QFrame
{
    Q_OBJECT
public:
    QuickReport(const _dashboardHomeState &state, bool compact, QWidget *parent = nullptr);
    // Label and value texts, row by row.
    QList<QPair<QString, QString>> rows() const { return m_rows; }

private:
    void _buildTableRow(const QString &label, const QString &value, bool compact);

    class QGridLayout *m_table;
    QList<QPair<QString, QString>> m_rows;
};
