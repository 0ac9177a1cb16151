#pragma once

#include <QString>

// The e-mail sign-in field's rule: the message to show, or empty when fine.
namespace EmailRule {
QString messageFor(const QString &email);
}
