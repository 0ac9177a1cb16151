#pragma once

#include "InvoiceCartRules.h"

#include <QObject>
#include <QString>
#include <functional>

// The box "myLocalInvoiceItems" (a CartBox) with its lines read as invoice
// cart lines.
class InvoiceCartBox
{
public:
    static const QString name;

    // Opens the box (an open one is handed back at once). `done` runs only
    // while `context` lives; false when the box could not be opened.
    static void open(const QObject *context, std::function<void(bool ok)> done);

    // Every line in key order; empty when the box is not open.
    static QList<InvoiceCartRules::Entry> entries();
    static void add(const InvoiceCartLine &line);
    static void put(InvoiceCartRules::Key key, const InvoiceCartLine &line);
    static void remove(InvoiceCartRules::Key key);
};
