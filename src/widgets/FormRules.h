#pragma once

#include "LabelledDropdown.h"
#include "ValidatedField.h"

#include <QHash>
#include <QString>

// The small pieces every form of the back office runs (the customer, vendor,
// driver, staff, route and purchase forms): the validators of their fields,
// the dropdown entry whose value is its own text, and the save of a field's
// text into the form's values. A validator answers the message to show
// under its field, or an empty text when the field passes.
namespace FormRules {
using Values = QHash<QString, QString>; // request key -> the text to send

// An empty text: "Please enter a digit"; one that is no decimal number:
// "Please enter a digits only".
QString digitsOnlyValidator(const QString &text);
// An empty text: "Please enter name".
QString nameRequiredValidator(const QString &text);
// An empty text gives `message`; anything else passes.
ValidatedField::Validator requiredValidator(const QString &message);
// Digits with at most one point, an optional sign and exponent, blanks around.
bool isDecimalNumber(const QString &text);

LabelledDropdown::Entry textDropdownItem(const QString &text);
// The save handler of one field: its text becomes the form's value for `key`.
void storeFieldText(Values &values, const QString &key, const QString &text);
}
