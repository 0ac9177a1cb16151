/*
 * Declares the pricing dialog, which is built from one product and a worked tax result and writes
 * one cart line; the accessors expose its fields, its Add button and its message label.
 */
#pragma once

#include "OverlayDialog.h"
#include "RetailTax.h"

#include <QJsonObject>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog's widgets and working values; SoldAlterBox opens it.
class PricingDialog : public OverlayDialog
{
    Q_OBJECT
public:
    using Refresh = std::function<void(const QString &)>;
    PricingDialog(const QString &invID_SID, const QJsonObject &product, const RetailTax::Result &tax, Refresh refresh,
                  QWidget *parent = nullptr);

    QLineEdit *caseQtyField() const { return m_caseQty; }
    QLineEdit *casePriceField() const { return m_casePrice; }
    QLineEdit *bottleQtyField() const { return m_bottleQty; }
    QLineEdit *bottlePriceField() const { return m_bottlePrice; }
    QPushButton *addButton() const { return m_add; }
    QLabel *messageLabel() const { return m_message; }

private:
    void casePriceEdited(const QString &text);
    void bottlePriceEdited(const QString &text);
    void add();
    void showMessage(const QString &text);

    QString m_invID;
    QJsonObject m_product;
    RetailTax::Result m_tax;
    Refresh m_refresh;
    int m_perCaseInt = 0;   // 0 when caseqty is no whole number above 0
    // True while one price handler writes the other field, so that field's handler returns at
    // once.
    bool m_linking = false;
    // True from add()'s request until its outcome arrives; add() ignores clicks meanwhile.
    bool m_writing = false;
    QLineEdit *m_caseQty, *m_casePrice, *m_bottleQty, *m_bottlePrice;
    QPushButton *m_add;
    QLabel *m_message;
};
