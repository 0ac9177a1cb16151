#pragma once

#include "CartFields.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// One local cart box ("myLocalInvoiceItems", "myLocalPurchaseItems"): lines
// stored as maps of texts in the line's order, under the integer keys the box
// counts up. Writes change the box's memory at once, so the next read sees
// them, and reach its file in call order; they are not waited for (a failed
// write goes to the debug log).
class CartBox
{
public:
    struct Entry
    {
        qint64 key;
        CartFields line;
    };

    explicit CartBox(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

    // Opens the box (an open one is handed back at once). `done` runs only
    // while `context` lives; false when the box could not be opened.
    void open(const QObject *context, std::function<void(bool ok)> done) const;

    // Every line in key order; empty when the box is not open.
    QList<Entry> entries() const;
    void add(const CartFields &line) const;
    void put(qint64 key, const CartFields &line) const;
    void remove(qint64 key) const;

private:
    QString m_name;
};
