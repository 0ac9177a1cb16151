#pragma once

#include "Decimal.h"
#include "OverlayDialog.h"

#include <QJsonObject>
#include <functional>

class QLineEdit;
class QPushButton;

// The widgets and working values of one opening of "Add Purchase Item"
// (PurchaseAlterBox opens it). Each number field holds the last number its
// text read as; the taxes are taken as typed.
class PurchaseItemDialog : public OverlayDialog
{
    Q_OBJECT
public:
    struct Opening
    {
        QString idpo_SID, varietyNum_SID;
        QJsonObject product;
        Decimal perCase, caseCost, bottleCost;
    };
    using Refresh = std::function<void(const QString &)>;
    PurchaseItemDialog(Opening opening, Refresh refresh, QWidget *parent = nullptr);

    QLineEdit *caseQtyField() const { return m_caseQtyEdit; }
    QLineEdit *casePriceField() const { return m_casePriceEdit; }
    QLineEdit *bottleQtyField() const { return m_bottleQtyEdit; }
    QLineEdit *bottlePriceField() const { return m_bottlePriceEdit; }
    QLineEdit *taxField(int i) const { return m_tax[i]; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *closeButton() const { return m_close; }

    Decimal caseQty() const { return m_caseQty; }
    Decimal bottleQty() const { return m_bottleQty; }
    Decimal casePrice() const { return m_casePrice; }
    Decimal bottlePrice() const { return m_bottlePrice; }

private:
    void add();

    Opening m_in;
    Refresh m_refresh;
    Decimal m_caseQty, m_bottleQty, m_casePrice, m_bottlePrice;
    bool m_writing = false;
    QLineEdit *m_caseQtyEdit, *m_casePriceEdit, *m_bottleQtyEdit, *m_bottlePriceEdit;
    QLineEdit *m_tax[3];
    QPushButton *m_add, *m_close;
};
