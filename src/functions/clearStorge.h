#pragma once

#include <QtGlobal>

// Leaving an account: empties the local boxes, and for Logout every
// preference too. Neither waits for the emptying to finish.
class clearStorge
{
public:
    static void dataClear();
    static void dataClearWithPrefs();

    // Counts the accounts left since start-up: work begun for an account
    // notes it and drops its result when the count has moved on.
    static quint64 accountsLeft();
};
