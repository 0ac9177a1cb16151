/*
 * Defines the box name text, the same one the invoice cart rules name.
 */
#include "InvoiceCartBox.h"

const QString InvoiceCartBox::name = QStringLiteral("myLocalInvoiceItems");
