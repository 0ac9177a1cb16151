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

    // The text as stored or typed, whole: a form sends back what it was given.
    QString text() const;
    // A long text is shown cut while the field is not being edited, and
    // whole in the edit while it has the focus: a form of many long fields
    // lays out and paints a line's worth of each. A text longer than the edit
    // can hold is kept whole and shown cut, read-only, rather than sent back cut.
    void setText(const QString &text);
    QString message() const;
    QLineEdit *edit() const { return m_edit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCut();

    QLineEdit *m_edit;
    QString m_whole; // the text while the edit shows it cut
    bool m_cut = false;
    bool m_kept = false; // too long for the edit: never edited there
    QLabel *m_label;
    ElidingLabel *m_message;
    Validator m_validator;
};

// Runs every field's validator (all of them, so each shows its message) and
// says whether all passed.
bool validateAll(const QList<ValidatedField *> &fields);
