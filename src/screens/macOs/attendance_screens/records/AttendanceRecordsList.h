#pragma once

#include "AccountContext.h"
#include "WorkedTime.h"
#include "widgets/CardList.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ScreenLoader;

// The "Records" tab: the worked shifts of all staff, or of one, between two
// days, each with its times, shift length, breaks and status, and the
// number of shifts and hours worked. It opens on yesterday to today and
// reads them as the date fields show them; a submit reads again with the
// filter, and only the newest read is shown. A shift whose times cannot be
// read shows "--:--:--" and counts as a shift but adds no hours.
class AttendanceRecordsList : public QWidget
{
    Q_OBJECT
public:
    explicit AttendanceRecordsList(const AccountContext &ctx, QWidget *parent = nullptr);

    // The filter, as the user sets it.
    void chooseStaff(int index);
    void setStartDate(const QDate &day);
    void setEndDate(const QDate &day);
    void handleSubmit();
    // Fetches a shift's photos, then shows them.
    void showInOutImagesDialog(const QJsonObject &record);

    const QList<QJsonObject> &records() const { return m_records; }
    int recordCount() const { return m_count; }
    WorkedTime::Micros totalWorked() const { return m_total; }
    QDate startDate() const { return m_start; }
    QDate endDate() const { return m_end; }

    ScreenLoader *loader() const { return m_loader; }
    ScreenLoader *recordsLoader() const { return m_recordsLoader; }
    QComboBox *staffSelector() const { return m_staff; }
    QLineEdit *startField() const { return m_startField; }
    QLineEdit *endField() const { return m_endField; }
    QPushButton *submitButton() const { return m_submit; }
    CardList *cards() const; // null while a read is on its way
    QLabel *shiftsLabel() const { return m_shiftsLabel; }
    QLabel *hoursLabel() const { return m_hoursLabel; }

private:
    void getStaffFun(std::function<void()> done);
    void getAttendanceData(std::function<void()> done);
    QWidget *buildScreen();
    QWidget *buildRecords();
    QLineEdit *dateField(const QString &objectName);
    void showTotals();
    Card cardOf(const QJsonObject &record) const;

    AccountContext m_ctx;
    QList<QJsonObject> m_staffRows;
    QList<QJsonObject> m_records;
    int m_count = 0;
    WorkedTime::Micros m_total = 0;
    QString m_action = QStringLiteral("DATE");
    QString m_staffNum = QStringLiteral("none");
    QString m_from, m_to;
    QDate m_start, m_end;
    quint64 m_readSerial = 0;

    ScreenLoader *m_loader;
    ScreenLoader *m_recordsLoader = nullptr;
    QComboBox *m_staff = nullptr;
    QLineEdit *m_startField = nullptr, *m_endField = nullptr;
    QPushButton *m_submit = nullptr;
    QLabel *m_shiftsLabel = nullptr, *m_hoursLabel = nullptr;
};
