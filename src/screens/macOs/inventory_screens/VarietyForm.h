#pragma once

#include "AccountContext.h"
#include "VarietyFields.h"
#include "widgets/SubmitGate.h"

#include <QHash>
#include <QJsonObject>
#include <QWidget>
#include <memory>
#include <optional>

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
    // The add form; the screen it is on decides, never an id.
    VarietyForm(const AccountContext &ctx, const QString &itemNum, QWidget *parent = nullptr);
    // The edit form, prefilled from the record. Without a product id it says
    // so and sends nothing.
    VarietyForm(const AccountContext &ctx, const QString &itemNum, const QString &varietyNum, const QJsonObject &record,
                QWidget *parent = nullptr);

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
    VarietyForm(const AccountContext &ctx, const QString &itemNum, const QString &varietyNum,
                const std::optional<QJsonObject> &record, QWidget *parent);
    bool isEdit() const { return m_edit; }
    QWidget *buildTypeChoice();

    AccountContext m_ctx;
    QString m_itemNum;
    QString m_varietyNum;
    bool m_edit;
    QHash<QString, ValidatedField *> m_fields;
    QList<ValidatedField *> m_required;
    QComboBox *m_type = nullptr;
    QCheckBox *m_manageStock = nullptr;
    QPushButton *m_submit = nullptr;
    std::unique_ptr<SubmitGate> m_gate;
    QString m_chosenType = QStringLiteral("Wine");
};
