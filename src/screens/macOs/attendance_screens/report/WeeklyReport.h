#pragma once

#include "AccountContext.h"
#include "WeeklyReportRow.h"

#include <QDate>
#include <QJsonArray>
#include <QWidget>

struct ApiReply;

class DraggableTableView;
class QLabel;
class QPushButton;
class ScreenLoader;
class WeeklyReportModel;

// The "Weekly Report" tab: for a picked range of days, each active staff
// member's hours per day, their total and the estimated pay (total hours
// times the wage per hour, exact, two decimals). Nothing is asked of the
// server until a range is picked; every pick reads afresh and only the
// newest read is shown. A member whose wage cannot be read, or a shift whose
// times cannot be, is left out and logged; everyone else still shows.
class WeeklyReport : public QWidget
{
    Q_OBJECT
public:
    explicit WeeklyReport(const AccountContext &ctx, QWidget *parent = nullptr);

    // Opens the range picker (1 January 2024 to today).
    void selectDateRange();
    // What picking a range does: day keys and heads, then a new read.
    void useRange(const QDate &first, const QDate &last);

    const QList<WeeklyReportRow> &rows() const { return m_rows; }
    const QStringList &dayKeys() const { return m_days; }
    QString from() const { return m_from; }
    QString to() const { return m_to; }

    ScreenLoader *loader() const { return m_loader; }
    QPushButton *rangeButton() const { return m_button; }
    QLabel *titleLabel() const { return m_title; }
    DraggableTableView *table() const { return m_table; }
    WeeklyReportModel *model() const { return m_model; }

private:
    void getAttendanceData(std::function<void()> done);
    void handleReply(quint64 serial, const ApiReply &reply, std::function<void()> done);
    void buildRows(quint64 serial, const QJsonArray &staff, const QJsonArray &roster, std::function<void()> done);
    QWidget *buildReport();

    AccountContext m_ctx;
    QString m_from, m_to;
    QStringList m_days, m_heads;
    QList<WeeklyReportRow> m_rows;
    QList<QStringList> m_cells; // made with the rows, handed to the model
    quint64 m_readSerial = 0;

    ScreenLoader *m_loader;
    WeeklyReportModel *m_model;
    QPushButton *m_button = nullptr;
    QLabel *m_title = nullptr;
    DraggableTableView *m_table = nullptr;
};
