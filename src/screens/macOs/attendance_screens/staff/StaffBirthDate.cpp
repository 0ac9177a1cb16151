#include "StaffBirthDate.h"

#include "StaffFields.h"
#include "widgets/DatePickerDialog.h"

#include <QLineEdit>

void StaffBirthDate::attach(StaffFields *fields)
{
    // The field is the form's child: the picker answers only while the form lives.
    DatePickerDialog::openOnTap(
        fields->birthDate(), [] { return QDate::currentDate(); }, QDate(1900, 1, 1), QDate::currentDate(),
        [fields](QDate day) { fields->pickBirthDate(day); });
}
