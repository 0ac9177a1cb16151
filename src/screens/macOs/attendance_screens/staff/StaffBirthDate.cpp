#include "StaffBirthDate.h"

#include "StaffFields.h"

#include <QtGlobal>

void StaffBirthDate::attach(StaffFields *fields)
{
    Q_UNUSED(fields)
}
