#pragma once

#include <QString>

// Invoice events announced in the business chat, only while the user has
// alerts switched on.
namespace InvoiceAlert {
bool enabled();
// Sends when enabled; says whether it handed the text over.
bool announce(const QString &text);
}
