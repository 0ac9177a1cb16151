/*
 * Builds the add-location page. Its form comes from a ScreenLoader that has nothing to read, so
 * buildForm makes the fields and the add button on the loader's call. submit checks the fields and
 * posts them to addNewLocation.php, and its completion step empties the fields while the page
 * stays open.
 */
#include "AddNewLocation.h"

#include "../AttendanceForm.h"
#include "ScreenLoader.h"

#include <QPushButton>
#include <QVBoxLayout>

AddNewLocation::AddNewLocation(const AccountContext &ctx, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Add New Location"), Page::Pushed, parent), m_ctx(ctx)
{
    // Nothing to read before the form shows.
    m_loader = new ScreenLoader({}, [this] { return buildForm(); });
    setBody(m_loader);
}

QWidget *AddNewLocation::buildForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(40, 24, 40, 24);
    // m_fields and m_button stay null until the loader calls buildForm; submit dereferences
    // m_fields, so it must not run before then.
    m_fields = new LocationFields;
    column->addWidget(m_fields);
    column->addSpacing(20);
    m_button = AttendanceForm::button(QStringLiteral("Add Location"), QStringLiteral("addLocationButton"), 0xF067);
    column->addWidget(m_button, 0, Qt::AlignLeft);
    column->addStretch();
    connect(m_button, &QPushButton::clicked, this, &AddNewLocation::submit);
    return form;
}

void AddNewLocation::submit()
{
    // A failed check has already shown its messages beside the fields, and nothing is posted.
    if (!m_fields->check())
        return;
    // The saved values are the trimmed ones from LocationFields::values, so " 51.5 " is posted as
    // "51.5".
    m_saved = m_fields->values();
    // The fields go out under the server's names, with the radius sent as accuracy; the last
    // closure empties the fields and their messages for the next location.
    AttendanceForm::post(this, m_ctx, QStringLiteral("roster/addNewLocation.php"),
                         {{QStringLiteral("placeName"), m_saved.placeName},
                          {QStringLiteral("latitude"), m_saved.latitude},
                          {QStringLiteral("longitude"), m_saved.longitude},
                          {QStringLiteral("accuracy"), m_saved.accuracy}},
                         QStringLiteral("Location Added Successfully"), [this] { m_fields->clear(); });
}
