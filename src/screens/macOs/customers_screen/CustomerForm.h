#pragma once

#include "AccountContext.h"
#include "HttpClient.h"
#include "TaxRegionLists.h"
#include "ValidatedField.h"
#include "widgets/FormRules.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

class LabelledDropdown;
class QScrollArea;
class QVBoxLayout;

// The body of the customer add and update forms over one set of form
// values: the text fields of a table (label, key, digits-only filter,
// validator), the licence expiry field with the date picker, the row of tax
// region dropdowns and the "Hold", "Customer Type" and "Payment Process"
// dropdowns. Fields are checked and saved only on submit; a hidden field
// (the add form's cookId) takes no part in either, so its value stays.
class CustomerForm : public QWidget
{
    Q_OBJECT
public:
    struct Field
    {
        QString label;
        QString key;
        bool digitsOnly = false;
        ValidatedField::Validator validator = {};
    };
    static inline const QString expiryKey = QStringLiteral("LicExpiry");

    // `values` are the texts the fields and dropdowns start with; a tax id
    // that is empty shows the type's "NONE" region without taking its id.
    CustomerForm(const QList<Field> &fields, const TaxRegionLists &regions, FormRules::Values values,
                 QWidget *parent = nullptr);

    ValidatedField *field(const QString &key) const { return m_fields.value(key); }
    // "taxCityID", "taxStateID", "taxCountyID", "cust_hold", "custType", "payment_process".
    LabelledDropdown *dropdown(const QString &key) const { return m_dropdowns.value(key); }
    void setFieldShown(const QString &key, bool shown);
    bool isFieldShown(const QString &key) const;

    // Every shown field's check, each showing its message; true when all pass.
    bool validate();
    // Every shown field stores its text.
    void save();
    const FormRules::Values &values() const { return m_values; }
    QString value(const QString &key) const { return m_values.value(key); }

    // Where the page puts its progress indicator and button, under the dropdowns.
    QVBoxLayout *actions() const { return m_actions; }
    // The form in the scroll area its page shows.
    QScrollArea *inScrollArea();

    // Sends a form's change. Once the server accepts it, the reference
    // download runs (bound to the application: the customer exists on the
    // server now, whatever the user does meanwhile) and is awaited; then
    // `ended` runs, while `page` lives, and the page closes if it is still
    // on top. A refused or failed change runs `ended` at once. `answered`
    // runs, while `page` lives, as soon as the request has ended, whatever
    // its outcome.
    static void send(QWidget *page, const AccountContext &ctx, const QString &script, const FormFields &fields,
                     std::function<void()> ended, std::function<void()> answered = {});

private:
    void addDateField(ValidatedField *field);
    LabelledDropdown *addDropdown(const QString &label, const QString &key, const QList<LabelledDropdown::Entry> &entries,
                                  const QString &shown);

    FormRules::Values m_values;
    QList<QString> m_order; // field keys top to bottom
    QHash<QString, ValidatedField *> m_fields;
    QHash<QString, bool> m_hidden;
    QHash<QString, LabelledDropdown *> m_dropdowns;
    QDateTime m_selectedExpiry = QDateTime::currentDateTime();
    QVBoxLayout *m_actions;
};
