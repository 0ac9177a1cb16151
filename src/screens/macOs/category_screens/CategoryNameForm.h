#pragma once

#include "AccountContext.h"
#include "widgets/SubmitGate.h"

#include <QWidget>
#include <memory>

class QPushButton;
class ValidatedField;

// The one-field form of adding and renaming a category. A rename sends the
// id the form was opened with.
class CategoryNameForm : public QWidget
{
    Q_OBJECT
public:
    CategoryNameForm(const AccountContext &ctx, const QString &heading, const QString &name,
                     const QString &categoryNum, QWidget *parent = nullptr);
    void submit();
    ValidatedField *nameField() const { return m_name; }
    QPushButton *submitButton() const { return m_submit; }
    bool busy() const { return m_gate->busy(); }

private:
    bool isRename() const { return !m_categoryNum.isEmpty(); }

    AccountContext m_ctx;
    QString m_categoryNum;
    ValidatedField *m_name;
    QPushButton *m_submit;
    std::unique_ptr<SubmitGate> m_gate;
};
