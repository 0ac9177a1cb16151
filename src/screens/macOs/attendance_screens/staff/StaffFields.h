#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class ValidatedField;

// The eight fields of a staff member, shared by the add form and the edit
// page, which differ only in two messages and in how a picked date of birth
// shows (5-3-1990 on the add form, 5/3/1990 on the edit page). The date of
// birth is kept apart from its field: `dob` is what is sent (1990-3-5).
class StaffFields : public QWidget
{
    Q_OBJECT
public:
    enum class Form { Add, Edit };
    struct Values
    {
        QString fname, lname, dob, mobile, email, staffCode, perHourWage, maxShiftLen;
    };

    explicit StaffFields(Form form, QWidget *parent = nullptr);

    // Runs every check (each shows its message); true when all pass.
    bool check();
    // The values to save: the names trimmed, the rest as typed, `dob` as picked.
    Values values() const;
    // Fills the fields; the date-of-birth field stays empty while `dob` is kept.
    void setValues(const Values &values);
    // Empties every field but the date of birth, which keeps the date last picked.
    void clearButBirthDate();
    // What picking a date of birth does.
    void pickBirthDate(const QDate &day);

    ValidatedField *firstName() const { return m_fname; }
    ValidatedField *lastName() const { return m_lname; }
    ValidatedField *staffCode() const { return m_code; }
    QLineEdit *birthDate() const { return m_dobField; }
    ValidatedField *phone() const { return m_mobile; }
    ValidatedField *email() const { return m_email; }
    ValidatedField *wage() const { return m_wage; }
    ValidatedField *maxShift() const { return m_max; }

private:
    Form m_form;
    ValidatedField *m_fname, *m_lname, *m_code, *m_mobile, *m_email, *m_wage, *m_max;
    QLineEdit *m_dobField;
    QString m_dob;
};
