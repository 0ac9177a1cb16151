#pragma once

#include "Fault.h"

#include <QHash>
#include <QString>

#include <optional>

// Faults by script key ("login.php", "invoices/getOpenOrders.php", "version", "chat").
class FaultTable
{
public:
    void set(const QString &script, const Fault &fault);
    // The fault for this request, if any; a one-shot fault is removed.
    std::optional<Fault> take(const QString &script);
    void clear() { m_faults.clear(); }

private:
    QHash<QString, Fault> m_faults;
};
