#pragma once

#include "CartFields.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// One local cart box ("myLocalInvoiceItems", "myLocalPurchaseItems"): lines
// stored as maps of texts in the line's order, under the integer keys the
// box counts up. Every read and write goes through BoxAccess, the one way to
// the store. Reads see a write at once; a write says when it is in the
// box's file, so a line is reported as added only once a crash would keep it.
class CartBox
{
public:
    struct Entry
    {
        qint64 key;
        CartFields line;
    };
    // What one action writes: lines added under new keys, lines put in place
    // of those under their keys, and keys deleted, in that order.
    struct Change
    {
        QList<CartFields> adds = {};
        QList<Entry> puts = {};
        QList<qint64> removes = {};
        bool isEmpty() const { return adds.isEmpty() && puts.isEmpty() && removes.isEmpty(); }
    };
    // True once all of a change is in the file; false when the box could not
    // be opened or a write failed (the error is in the debug log).
    using Written = std::function<void(bool ok)>;
    using Plan = std::function<Change(const QList<Entry> &entries)>;

    explicit CartBox(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

    // Opens the box (an open one is handed back at once). `done` runs only
    // while `context` lives; false when the box could not be opened.
    void open(const QObject *context, std::function<void(bool ok)> done) const;

    // Every line in key order; empty when the box is not open.
    QList<Entry> entries() const;

    // Opens the box, hands its lines to `plan` and writes the change it
    // returns, in the same turn (nothing else writes the box in between).
    // The writes go on whatever becomes of `context`; `written` runs only
    // while it lives.
    void change(const QObject *context, Plan plan, Written written) const;
    // Writes `change` into the open box.
    void write(const Change &change, Written written) const;

private:
    QString m_name;
};
