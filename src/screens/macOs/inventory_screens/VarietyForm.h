#pragma once

#include "AccountContext.h"
#include "VarietyFields.h"
#include "widgets/SubmitGate.h"

#include <QHash>
#include <QJsonObject>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class ValidatedField;

// The product form shared by the add and edit screens: the 22 inputs, the
// submission and the product refresh after an accepted one.
class VarietyForm : public QWidget
{
    Q_OBJECT
public:
    // Add form when varietyNum is empty; the edit form prefills from record.
    VarietyForm(const AccountContext &ctx, const QString &itemNum, const QString &varietyNum,
                const std::optional<QJsonObject> &record, QWidget *parent = nullptr);

    void submit();
    VarietyFields::Values values() const;
    ValidatedField *field(const QString &key) const { return m_fields.value(key); }
    QComboBox *typeChoice() const { return m_type; }
    QCheckBox *manageStockBox() const { return m_manageStock; }
    QPushButton *submitButton() const { return m_submit; }
    bool busy() const { return m_gate->busy(); }
    QString chosenType() const { return m_chosenType; }

signals:
    // The server took the product and the refresh has ended.
    void saved();

private:
    bool isEdit() const { return !m_varietyNum.isEmpty(); }
    QWidget *buildTypeChoice();

    AccountContext m_ctx;
    QString m_itemNum;
    QString m_varietyNum;
    QHash<QString, ValidatedField *> m_fields;
    QList<ValidatedField *> m_required;
    QComboBox *m_type = nullptr;
    QCheckBox *m_manageStock = nullptr;
    QPushButton *m_submit = nullptr;
    std::unique_ptr<SubmitGate> m_gate;
    QString m_chosenType = QStringLiteral("Wine");
};
