#pragma once

#include "StaffFields.h"
#include "widgets/MainScreenFrame.h"

#include <QJsonObject>

class QPushButton;
class ScreenLoader;

// The edit page of a staff member, filled from the record without a
// request. Without a newly picked date the record's date of birth goes back
// unchanged, though its field shows nothing. It closes on a successful update.
class UpdateAttendanceStaff : public MainScreenFrame
{
    Q_OBJECT
public:
    UpdateAttendanceStaff(const AccountContext &ctx, const QJsonObject &staff, QWidget *parent = nullptr);

    void submit();
    StaffFields *fields() const { return m_fields; }
    QPushButton *updateButton() const { return m_button; }
    ScreenLoader *loader() const { return m_loader; }

private:
    void readStaffData();
    QWidget *addNewStaff();

    AccountContext m_ctx;
    QJsonObject m_staff;
    StaffFields::Values m_values;
    ScreenLoader *m_loader;
    StaffFields *m_fields = nullptr;
    QPushButton *m_button = nullptr;
};
