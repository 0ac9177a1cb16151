/*
 * Builds the four validated location fields, stacked with no outer margin so the hosting page sets
 * the spacing. check runs all four validators. values returns the texts trimmed, setValues fills
 * them as given, and clear empties both the texts and their messages.
 */
#include "LocationFields.h"

#include "../AttendanceChecks.h"
#include "../AttendanceForm.h"

#include <QLineEdit>
#include <QVBoxLayout>

LocationFields::LocationFields(QWidget *parent) : QWidget(parent)
{
    using namespace AttendanceChecks;
    // The name is limited to letters and spaces twice: by the typing filter and again by the check
    // on submit.
    m_name = AttendanceForm::field(QStringLiteral("Place Name"), QStringLiteral("placeName"),
                                   matching(QStringLiteral("Please enter a name"), lettersAndSpaces,
                                            QStringLiteral("Name must only contain letters and spaces")),
                                   TypedTextFilter::Kind::LettersSpaces);
    // Latitude and longitude get a number check but no typing filter, so anything can be typed and
    // only the check rejects it; the radius also filters typing to a decimal or nothing.
    m_latitude = AttendanceForm::field(QStringLiteral("Latitude"), QStringLiteral("latitude"),
                                       number(QStringLiteral("Please enter a latitude value")));
    m_longitude = AttendanceForm::field(QStringLiteral("Longitude"), QStringLiteral("longitude"),
                                        number(QStringLiteral("Please enter a longitude value")));
    m_radius = AttendanceForm::field(QStringLiteral("Radius"), QStringLiteral("accuracy"),
                                     number(QStringLiteral("Please enter a accuracy value")),
                                     TypedTextFilter::Kind::DecimalOrEmpty);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (ValidatedField *f : {m_name, m_latitude, m_longitude, m_radius})
        column->addWidget(f);
    // The three numeric fields ask for a keyboard of formatted numbers; this is only a hint to the
    // input method.
    for (ValidatedField *f : {m_latitude, m_longitude, m_radius})
        f->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

bool LocationFields::check()
{
    return validateAll({m_name, m_latitude, m_longitude, m_radius});
}

LocationFields::Values LocationFields::values() const
{
    // The order matches the Values members: name, latitude, longitude, then the radius as
    // accuracy.
    return {m_name->text().trimmed(), m_latitude->text().trimmed(), m_longitude->text().trimmed(),
            m_radius->text().trimmed()};
}

void LocationFields::setValues(const Values &values)
{
    // Text is set as given, neither trimmed nor checked, and any shown messages stay until the
    // next check or clear.
    m_name->setText(values.placeName);
    m_latitude->setText(values.latitude);
    m_longitude->setText(values.longitude);
    m_radius->setText(values.accuracy);
}

void LocationFields::clear()
{
    // Messages are cleared too, so no stale error sits beside an emptied field.
    for (ValidatedField *f : {m_name, m_latitude, m_longitude, m_radius}) {
        f->setText(QString());
        f->clearMessage();
    }
}
