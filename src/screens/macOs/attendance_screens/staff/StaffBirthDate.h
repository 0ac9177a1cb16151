#pragma once

class StaffFields;

// The date-of-birth picker of the staff forms: a tap on the field offers
// 1 January 1900 to today, opening on today; cancelling changes nothing.
namespace StaffBirthDate {
void attach(StaffFields *fields);
}
