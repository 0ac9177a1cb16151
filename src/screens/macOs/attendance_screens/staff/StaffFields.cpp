/*
 * Builds the staff form shared by the add and edit pages: seven validated text fields plus a
 * read-only date-of-birth line that only the picker fills. check validates the seven, values reads
 * them back with the picked date, setValues fills them, and clearButBirthDate empties them after
 * an add. The form mode changes only the two empty-field messages for wage and max shift, and the
 * separator of the date shown.
 */
#include "StaffFields.h"

#include "../AttendanceChecks.h"
#include "../AttendanceForm.h"
#include "widgets/GlyphIcon.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Fails only on empty text, so any non-empty entry passes. For example, a phone number of "abc" is
// accepted.
ValidatedField::Validator required(const QString &message)
{
    return [message](const QString &text) { return text.isEmpty() ? message : QString(); };
}

// Exactly four digits from 1000 to 9999.
QString codeProblem(const QString &text)
{
    // Examples: "" gives the enter message; "123" fails on length; "0999" parses to 999 and fails
    // the range; "5000" passes.
    if (text.isEmpty())
        return QStringLiteral("Please enter 4 digit code");
    bool ok = false;
    const int code = text.toInt(&ok);
    if (text.size() != 4 || !AttendanceChecks::matches(AttendanceChecks::digitsOnly, text) || !ok || code < 1000
        || code > 9999)
        return QStringLiteral("Code must be between 1000 and 9999");
    return {};
}
} // namespace

StaffFields::StaffFields(Form form, QWidget *parent) : QWidget(parent), m_form(form)
{
    using namespace AttendanceChecks;
    const bool edit = form == Form::Edit;
    m_fname = AttendanceForm::field(QStringLiteral("First Name"), QStringLiteral("fname"),
                                    matching(QStringLiteral("Please enter a name"), lettersOnly,
                                             QStringLiteral("Name must only contain letters")),
                                    TypedTextFilter::Kind::LettersSpaces);
    m_lname = AttendanceForm::field(QStringLiteral("Last Name"), QStringLiteral("lname"),
                                    matching(QStringLiteral("Please enter a last name"), lettersOnly,
                                             QStringLiteral("Last name must only contain letters")),
                                    TypedTextFilter::Kind::LettersSpaces);
    m_code = AttendanceForm::field(QStringLiteral("Staff Code"), QStringLiteral("staffCode"), codeProblem,
                                   TypedTextFilter::Kind::Digits);
    // Together with the digits filter this keeps typing within four digits. The check still
    // rejects short codes on submit.
    m_code->edit()->setMaxLength(4);
    m_code->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_mobile = AttendanceForm::field(QStringLiteral("Staff Phone Number"), QStringLiteral("mobile"),
                                     required(QStringLiteral("Please enter phone number")));
    m_email = AttendanceForm::field(QStringLiteral("Staff Email"), QStringLiteral("email"),
                                    required(QStringLiteral("Please enter email")));
    m_wage = AttendanceForm::field(QStringLiteral("Wage Per Hour"), QStringLiteral("perHourWage"),
                                   required(edit ? QStringLiteral("Please enter Wage Per Hour")
                                                 : QStringLiteral("Please enter wage per hour")));
    m_max = AttendanceForm::field(QStringLiteral("Max Shift Hours"), QStringLiteral("maxShiftLen"),
                                  required(edit ? QStringLiteral("Please enter Max Shift Hours")
                                                : QStringLiteral("Please enter  max shift hours")));

    auto *dobBox = new QWidget;
    auto *dobColumn = new QVBoxLayout(dobBox);
    dobColumn->setContentsMargins(0, 0, 0, 0);
    dobColumn->setSpacing(4);
    dobColumn->addWidget(new QLabel(QStringLiteral("Staff DOB")));
    m_dobField = new QLineEdit;
    m_dobField->setObjectName(QStringLiteral("dob"));
    // Read-only: its text comes only from pickBirthDate, and the date that is sent is m_dob, not
    // this text.
    m_dobField->setReadOnly(true);
    m_dobField->setMinimumHeight(32);
    m_dobField->setCursor(Qt::PointingHandCursor);
    m_dobField->addAction(GlyphIcon::icon(0xF133, QColor(0x42, 0x42, 0x42)), QLineEdit::TrailingPosition);
    dobColumn->addWidget(m_dobField);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_fname);
    column->addWidget(m_lname);
    column->addWidget(m_code);
    column->addWidget(dobBox);
    for (ValidatedField *f : {m_mobile, m_email, m_wage, m_max})
        column->addWidget(f);
}

bool StaffFields::check()
{
    // The date of birth is not among the checked fields, so an add with no date picked sends an
    // empty dob.
    return validateAll({m_fname, m_lname, m_code, m_mobile, m_email, m_wage, m_max});
}

StaffFields::Values StaffFields::values() const
{
    // Only the names are trimmed: " Ann " is sent as "Ann", while the other fields keep any
    // surrounding spaces.
    return {m_fname->text().trimmed(), m_lname->text().trimmed(), m_dob,          m_mobile->text(),
            m_email->text(),           m_code->text(),            m_wage->text(), m_max->text()};
}

void StaffFields::setValues(const Values &v)
{
    m_fname->setText(v.fname);
    m_lname->setText(v.lname);
    m_code->setText(v.staffCode);
    m_mobile->setText(v.mobile);
    m_email->setText(v.email);
    m_wage->setText(v.perHourWage);
    m_max->setText(v.maxShiftLen);
    // Only m_dob is set. The record's text is not parsed into a QDate, so the field cannot show it
    // in the form's format.
    m_dob = v.dob;
}

void StaffFields::clearButBirthDate()
{
    // Each message is also cleared, so the emptied fields show no leftover errors. m_dob and its
    // field are not touched.
    for (ValidatedField *f : {m_fname, m_lname, m_code, m_mobile, m_email, m_wage, m_max}) {
        f->setText(QString());
        f->clearMessage();
    }
}

void StaffFields::pickBirthDate(const QDate &day)
{
    // An invalid date leaves both the shown text and m_dob as they were.
    if (!day.isValid())
        return;
    const QString sep = m_form == Form::Edit ? QStringLiteral("/") : QStringLiteral("-");
    // Day first with no padding: 1 December 2001 shows as 1-12-2001 on the add form and 1/12/2001
    // on the edit page.
    m_dobField->setText(QString::number(day.day()) + sep + QString::number(day.month()) + sep + QString::number(day.year()));
    // Year first, also unpadded: the same day is sent as 2001-12-1.
    m_dob = QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}
