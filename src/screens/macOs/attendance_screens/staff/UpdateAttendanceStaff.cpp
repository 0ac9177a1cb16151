/*
 * Builds the pushed edit page for one staff record. The loader's load step copies the record's
 * fields into m_values at once and reports done. The build step then creates an Edit-mode
 * StaffFields filled from those values, with the birth-date picker attached. submit validates,
 * posts staffNum followed by the shared form fields to roster/updateStaff.php, and on success
 * closes the page if it still exists.
 */
#include "UpdateAttendanceStaff.h"

#include "../AttendanceForm.h"
#include "JsonText.h"
#include "ScreenLoader.h"
#include "StaffBirthDate.h"
#include "StaffRequests.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

UpdateAttendanceStaff::UpdateAttendanceStaff(const AccountContext &ctx, const QJsonObject &staff, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Update Staff"), Page::Pushed, parent), m_ctx(ctx), m_staff(staff)
{
    m_loader = new ScreenLoader(
        [this](ScreenLoader::Done done) {
            readStaffData();
            done();
        },
        [this] { return addNewStaff(); });
    setBody(m_loader);
}

void UpdateAttendanceStaff::readStaffData()
{
    using StaffRequests::valueOf;
    // The fields go in the order of StaffFields::Values. A missing or null field reads as empty
    // through valueOf.
    m_values = {valueOf(m_staff, QStringLiteral("fname")),       valueOf(m_staff, QStringLiteral("lname")),
                valueOf(m_staff, QStringLiteral("dob")),         valueOf(m_staff, QStringLiteral("mobile")),
                valueOf(m_staff, QStringLiteral("email")),       valueOf(m_staff, QStringLiteral("staffCode")),
                valueOf(m_staff, QStringLiteral("perHourWage")), valueOf(m_staff, QStringLiteral("maxShiftLen"))};
}

QWidget *UpdateAttendanceStaff::addNewStaff()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(40, 20, 40, 24);
    m_fields = new StaffFields(StaffFields::Form::Edit);
    // m_values was filled by readStaffData in the load step, so the fields open with the record's
    // data.
    m_fields->setValues(m_values);
    StaffBirthDate::attach(m_fields);
    column->addWidget(m_fields);
    column->addSpacing(16);
    m_button = AttendanceForm::button(QStringLiteral("Update Staff"), QStringLiteral("updateStaffButton"), 0xF044);
    column->addWidget(m_button, 0, Qt::AlignLeft);
    column->addStretch();
    connect(m_button, &QPushButton::clicked, this, &UpdateAttendanceStaff::submit);
    scroll->setWidget(form);
    return scroll;
}

void UpdateAttendanceStaff::submit()
{
    if (!m_fields->check())
        return;
    // The record's dob survives in m_values unless a new date was picked, because values() returns
    // m_dob as setValues left it.
    m_values = m_fields->values();
    // staffNum comes from the record, not the form, and is placed ahead of the fields shared with
    // the add form.
    FormFields fields{{QStringLiteral("staffNum"), JsonText::forField(m_staff, QStringLiteral("staffNum"))}};
    fields.append(StaffRequests::formFields(m_values));
    // The page can be closed before the reply comes. self then turns null and the callback does
    // nothing.
    QPointer<UpdateAttendanceStaff> self(this);
    AttendanceForm::post(this, m_ctx, QStringLiteral("roster/updateStaff.php"), fields,
                         QStringLiteral("Staff Updated Successfully"), [self] {
                             if (self)
                                 AttendanceForm::closePage(self);
                         });
}
