#pragma once

#include "FormFields.h"
#include "ScriptReply.h"
#include "StandinOptions.h"

// The version server: `status` "pass" when the pass key is right and the
// build's version is not older than the server's.
class VersionCheck
{
public:
    static ScriptReply answer(const StandinOptions &options, const FormFields &fields);
    // Compares dotted versions part by part as numbers ("1.10" > "1.9");
    // nothing when either is not such a version.
    static std::optional<int> compare(const QString &a, const QString &b);
};
