#include "clearStorge.h"

#include "AppServices.h"
#include "Preferences.h"

// Placeholder until the box store is wired in: only the preferences.
void clearStorge::dataClear() {}

void clearStorge::dataClearWithPrefs()
{
    dataClear();
    services().preferences().clear();
}
