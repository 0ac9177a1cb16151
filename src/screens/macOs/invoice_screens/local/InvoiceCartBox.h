#pragma once

#include "InvoiceCartRules.h"

#include <QObject>
#include <QString>
#include <functional>

// The box "myLocalInvoiceItems", the invoice cart's CartBox.
class InvoiceCartBox
{
public:
    static const QString name;

    static CartBox box() { return InvoiceCartRules::cart().cartBox(); }
    // Opens the box (an open one is handed back at once). `done` runs only
    // while `context` lives; false when the box could not be opened.
    static void open(const QObject *context, std::function<void(bool ok)> done) { box().open(context, std::move(done)); }
    // Every line in key order; empty when the box is not open.
    static QList<InvoiceCartRules::Entry> entries() { return box().entries(); }
};
