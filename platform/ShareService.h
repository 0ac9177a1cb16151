#pragma once

#include <QString>
#include <functional>

// Hands a file to the desktop's sharing: the file and its text go to the
// clipboard, ready to paste into mail or chat. Tests swap the handler.
class ShareService
{
public:
    using Handler = std::function<bool(const QString &filePath, const QString &text)>;
    static bool share(const QString &filePath, const QString &text);
    static void setHandler(Handler handler); // empty restores the desktop one
};
