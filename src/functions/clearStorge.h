#pragma once

// Leaving an account: empties the local boxes, and for Logout every
// preference too. Neither waits for the emptying to finish.
class clearStorge
{
public:
    static void dataClear();
    static void dataClearWithPrefs();
};
