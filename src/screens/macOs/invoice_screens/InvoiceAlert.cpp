/*
 * Announces invoice events in the chat, only while the alerts preference is on.
 */
#include "screens/macOs/invoice_screens/InvoiceAlert.h"

#include "AppServices.h"
#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"
#include "PrefKeys.h"
#include "Preferences.h"

namespace InvoiceAlert {
bool enabled()
{
    // A preference that was never set counts as off.
    return services().preferences().getBool(PrefKeys::enableAlerts).value_or(false);
}

bool announce(const QString &text)
{
    if (!enabled())
        return false;
    // Without a stored chat id, the text "NULL" is passed as the id.
    InvoiceCollaborators::chatSender()(services().preferences().stringOr(PrefKeys::chatId, QStringLiteral("NULL")),
                                       text);
    return true;
}
}
