/*
 * Edit page for one location. The loader's load step copies placeName, latitude, longitude and
 * accuracy from the record into m_values. Its build step then makes a LocationFields filled with
 * those values, plus an update button. submit checks the fields and stores their values, but only
 * shows a bottom-bar message.
 */
#include "updateLocationDetails.h"

#include "../AttendanceForm.h"
#include "BottomBar.h"
#include "JsonText.h"
#include "ScreenLoader.h"

#include <QPushButton>
#include <QVBoxLayout>

updateLocationDetails::updateLocationDetails(const AccountContext &ctx, const QJsonObject &location, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Update Location"), Page::Pushed, parent), m_location(location)
{
    m_loader = new ScreenLoader(
        [this](ScreenLoader::Done done) {
            // The values are read synchronously from the record, so done() runs at once.
            readData();
            done();
        },
        [this] { return buildForm(); });
    setBody(m_loader);
}

void updateLocationDetails::readData()
{
    m_values = {JsonText::forField(m_location, QStringLiteral("placeName")), JsonText::forField(m_location, QStringLiteral("latitude")),
                JsonText::forField(m_location, QStringLiteral("longitude")), JsonText::forField(m_location, QStringLiteral("accuracy"))};
}

QWidget *updateLocationDetails::buildForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(40, 24, 40, 24);
    // m_fields and m_button stay null until the loader builds the form. Until then fields() and
    // updateButton() return null.
    m_fields = new LocationFields;
    m_fields->setValues(m_values);
    column->addWidget(m_fields);
    column->addSpacing(20);
    m_button = AttendanceForm::button(QStringLiteral("Update Location"), QStringLiteral("updateLocationButton"), 0xF3C5);
    column->addWidget(m_button, 0, Qt::AlignLeft);
    column->addStretch();
    connect(m_button, &QPushButton::clicked, this, &updateLocationDetails::submit);
    return form;
}

void updateLocationDetails::submit()
{
    // If the check fails, m_values keeps its previous contents.
    if (!m_fields->check())
        return;
    // m_values now holds the edited values, but nothing sends them anywhere.
    m_values = m_fields->values();
    BottomBar::show(this, QStringLiteral("Updating Location... in next version"));
}
