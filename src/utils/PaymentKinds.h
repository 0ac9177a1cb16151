#pragma once

#include <QList>
#include <QString>

// The payment kinds of invoices and purchase orders: one table for the
// buttons, the codes sent and the labels shown.
namespace PaymentKinds {
struct Kind
{
    QString code;   // sent as `type`
    QString button;
    QString label;  // payments list and payment alert
};

const QList<Kind> &all();
// The label of a code; empty for a code the table does not know.
QString label(const QString &code);
// The label, or the code itself when it has none (the alert's rule).
QString labelOrCode(const QString &code);
}
