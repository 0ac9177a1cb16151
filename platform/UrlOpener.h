#pragma once

#include <QUrl>
#include <functional>

// Opens web addresses in the default browser and says whether it could.
// Tests swap the handler for a recorder.
class UrlOpener
{
public:
    using Handler = std::function<bool(const QUrl &)>;
    static bool open(const QUrl &url);
    static void setHandler(Handler handler); // empty handler restores the system one
};
