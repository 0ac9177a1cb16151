/*
 * Builds the add-staff tab. A ScreenLoader with no load step shows a scrollable Add-mode
 * StaffFields with the birth-date picker attached and an Add Staff button. submit checks every
 * field, keeps the values, posts them to roster/addStaff.php and, after the success message,
 * empties the form except the date of birth.
 */
#include "AddNewAttendanceStaff.h"

#include "../AttendanceForm.h"
#include "ScreenLoader.h"
#include "StaffBirthDate.h"
#include "StaffRequests.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

AddNewAttendanceStaff::AddNewAttendanceStaff(const AccountContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Nothing to read before the form shows.
    m_loader = new ScreenLoader({}, [this] { return addNewStaff(); });
    column->addWidget(m_loader);
}

QWidget *AddNewAttendanceStaff::addNewStaff()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(40, 20, 40, 24);
    // m_fields and m_button exist only from here on, once the loader has built the form; submit
    // reads m_fields.
    m_fields = new StaffFields(StaffFields::Form::Add);
    StaffBirthDate::attach(m_fields);
    column->addWidget(m_fields);
    column->addSpacing(16);
    m_button = AttendanceForm::button(QStringLiteral("Add Staff"), QStringLiteral("addStaffButton"), 0xF234);
    column->addWidget(m_button, 0, Qt::AlignLeft);
    column->addStretch();
    connect(m_button, &QPushButton::clicked, this, &AddNewAttendanceStaff::submit);
    scroll->setWidget(form);
    return scroll;
}

void AddNewAttendanceStaff::submit()
{
    if (!m_fields->check())
        return;
    m_saved = m_fields->values();
    // The clearing callback leaves m_dob untouched, so the next member is sent with the date last
    // picked unless another is chosen.
    AttendanceForm::post(this, m_ctx, QStringLiteral("roster/addStaff.php"), StaffRequests::formFields(m_saved),
                         QStringLiteral("Staff Added Successfully"), [this] { m_fields->clearButBirthDate(); });
}
