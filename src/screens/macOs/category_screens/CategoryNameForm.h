#pragma once

#include "AccountContext.h"
#include "widgets/SubmitGate.h"

#include <QWidget>
#include <memory>

class QPushButton;
class ValidatedField;

// The one-field form of adding and renaming a category. Which of the two it
// is follows the screen that built it; a rename sends the id the form was
// opened with, and a rename without an id says so and sends nothing.
class CategoryNameForm : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Add, Rename };
    CategoryNameForm(const AccountContext &ctx, Mode mode, const QString &heading, const QString &name,
                     const QString &categoryNum, QWidget *parent = nullptr);
    void submit();
    ValidatedField *nameField() const { return m_name; }
    QPushButton *submitButton() const { return m_submit; }
    bool busy() const { return m_gate->busy(); }

private:
    bool isRename() const { return m_mode == Mode::Rename; }

    AccountContext m_ctx;
    Mode m_mode;
    QString m_categoryNum;
    ValidatedField *m_name;
    QPushButton *m_submit;
    std::unique_ptr<SubmitGate> m_gate;
};
