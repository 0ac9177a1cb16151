#pragma once

#include <QString>

// Where a request goes, worked out from its URL path alone.
class ScriptPath
{
public:
    enum class Kind { None, Business, Version, Chat, Picture, Page, Control, Tile, Geocoder };

    static constexpr const char *apiPrefix = "/API/VESTRA/KORBE/API/";
    static constexpr const char *versionPath = "/API/dovrelant.php";

    // Classifies a decoded URL path. For a business script `name` is the
    // script path after the API base with any leading "/" dropped (the client
    // sends one script as "API//invoices/..."); for a chat call it is the bot
    // token; for a picture the part after "IMGDATA/"; for a map tile the
    // part after "tiles/"; for the geocoder its service ("search", "reverse").
    static ScriptPath parse(const QString &path);

    // Leading slashes dropped: the key under which faults and the request
    // record file a script.
    static QString normalise(QString script);

    Kind kind = Kind::None;
    QString name;
};
