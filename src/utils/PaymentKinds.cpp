/*
 * Holds the fixed table of payment kinds and looks a code up in it with a linear pass.
 */
#include "PaymentKinds.h"

namespace PaymentKinds {
const QList<Kind> &all()
{
    static const QList<Kind> kinds = {
        {QStringLiteral("1"), QStringLiteral("CASH"), QStringLiteral("CASH")},
        {QStringLiteral("2"), QStringLiteral("BANK"), QStringLiteral("BANK Transfer")},
        {QStringLiteral("3"), QStringLiteral("EFTPOS"), QStringLiteral("EFTPOS")},
        {QStringLiteral("4"), QStringLiteral("Cheque"), QStringLiteral("Cheque")},
        {QStringLiteral("5"), QStringLiteral("Fintech"), QStringLiteral("Fintech")},
    };
    return kinds;
}

QString label(const QString &code)
{
    for (const Kind &k : all())
        if (k.code == code)
            return k.label;
    // Codes must match exactly: "01" or " 1" finds no kind.
    return {};
}

QString labelOrCode(const QString &code)
{
    const QString l = label(code);
    // Example: "2" gives "BANK Transfer", while "9" gives "9".
    return l.isEmpty() ? code : l;
}
}
