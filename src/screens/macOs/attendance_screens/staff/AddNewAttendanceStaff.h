#pragma once

#include "AccountContext.h"
#include "StaffFields.h"

#include <QWidget>

class QPushButton;
class ScreenLoader;

// The "Add New Staff" tab. After each member added the form empties for the
// next, but keeps the date of birth last picked.
class AddNewAttendanceStaff : public QWidget
{
    Q_OBJECT
public:
    explicit AddNewAttendanceStaff(const AccountContext &ctx, QWidget *parent = nullptr);

    void submit();
    StaffFields *fields() const { return m_fields; }
    QPushButton *addButton() const { return m_button; }
    ScreenLoader *loader() const { return m_loader; }

private:
    QWidget *addNewStaff();

    AccountContext m_ctx;
    StaffFields::Values m_saved;
    ScreenLoader *m_loader;
    StaffFields *m_fields = nullptr;
    QPushButton *m_button = nullptr;
};
