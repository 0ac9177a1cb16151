#pragma once

#include <QString>

// The six texts every main screen is built with, handed on unchanged.
struct AccountContext
{
    QString accNum;
    QString accName;
    QString userName;
    QString userNum;
    QString token;
    QString accountLevel;

    bool operator==(const AccountContext &) const = default;
};
