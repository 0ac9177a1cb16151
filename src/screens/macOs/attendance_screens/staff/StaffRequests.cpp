/*
 * Turns staff form values into the fields posted by the add and update requests. It also reads a
 * staff record's photo address from Img, and any field's value as text.
 */
#include "StaffRequests.h"
#include "PictureAddress.h"

#include "AppServices.h"
#include "JsonText.h"

FormFields StaffRequests::formFields(const StaffFields::Values &v)
{
    // Name joins the two names with one space, so "Ann" and "Lee" give "Ann Lee". staffType and
    // gender are sent as fixed values whatever the form holds.
    return {{QStringLiteral("fname"), v.fname},
            {QStringLiteral("lname"), v.lname},
            {QStringLiteral("Name"), v.fname + u' ' + v.lname},
            {QStringLiteral("staffCode"), v.staffCode},
            {QStringLiteral("dob"), v.dob},
            {QStringLiteral("mobile"), v.mobile},
            {QStringLiteral("email"), v.email},
            {QStringLiteral("staffType"), QStringLiteral("1")},
            {QStringLiteral("gender"), QStringLiteral("M")},
            {QStringLiteral("perHourWage"), v.perHourWage},
            {QStringLiteral("maxShiftLen"), v.maxShiftLen}};
}

QUrl StaffRequests::photoUrl(const QJsonObject &staff)
{
    const QString img = valueOf(staff, QStringLiteral("Img"));
    // A missing Img, or one that is neither text nor a number, gives an empty URL, which the card
    // and the dialog show as a white circle.
    if (img.isEmpty())
        return {};
    return PictureAddress::inFolder(QStringLiteral("/STAFF/hdthumb/"), img);
}

QString StaffRequests::valueOf(const QJsonObject &staff, const QString &key)
{
    const QJsonValue v = staff.value(key);
    // A missing value must not come back from the server as the word "null".
    return v.isString() || v.isDouble() ? JsonText::of(v) : QString();
}
