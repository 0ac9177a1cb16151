#pragma once

#include "Fault.h"

#include <QHash>
#include <QString>

#include <optional>

// Faults by script key ("login.php", "invoices/getOpenOrders.php", "version",
// "chat"), and by picture ("IMGDATA/CUSTOMERS/cust_1.png", or a folder such as
// "IMGDATA/CUSTOMERS/" or "IMGDATA/" for every picture in it).
class FaultTable
{
public:
    void set(const QString &script, const Fault &fault);
    // The fault for this request, if any; a one-shot fault is removed.
    std::optional<Fault> take(const QString &script);
    // The fault of the path itself, else of the nearest folder above it
    // ("a/b/c.png", "a/b/", "a/").
    std::optional<Fault> takeNearest(const QString &path);
    void clear() { m_faults.clear(); }

private:
    QHash<QString, Fault> m_faults;
};
