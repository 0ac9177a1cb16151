#pragma once

#include <QWidget>
#include <functional>

class ElidingLabel;
class QLabel;
class QLineEdit;

// A text field with its label and a message line underneath. The validator
// runs only when validate() is called (forms check on submit).
class ValidatedField : public QWidget
{
    Q_OBJECT
public:
    // Returns the message to show, or an empty text when the value is fine.
    using Validator = std::function<QString(const QString &)>;

    explicit ValidatedField(const QString &label, QWidget *parent = nullptr);

    void setValidator(Validator validator) { m_validator = std::move(validator); }
    bool validate();
    void clearMessage();

    QString text() const;
    void setText(const QString &text);
    QString message() const;
    QLineEdit *edit() const { return m_edit; }

private:
    QLineEdit *m_edit;
    QLabel *m_label;
    ElidingLabel *m_message;
    Validator m_validator;
};

// Runs every field's validator (all of them, so each shows its message) and
// says whether all passed.
bool validateAll(const QList<ValidatedField *> &fields);
