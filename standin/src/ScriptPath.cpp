/*
 * Maps a decoded URL path to a request kind and name by testing fixed prefixes in turn; the first
 * test that matches decides, and an unmatched path stays None with an empty name.
 */
#include "ScriptPath.h"

#include "MapServices.h"

QString ScriptPath::normalise(QString script)
{
    // Every leading slash goes: "//invoices/x.php" becomes "invoices/x.php".
    while (script.startsWith(u'/'))
        script.remove(0, 1);
    return script;
}

ScriptPath ScriptPath::parse(const QString &path)
{
    ScriptPath p;
    const QString api = QString::fromLatin1(apiPrefix);
    if (path == QLatin1String(versionPath)) {
        p.kind = Kind::Version;
    } else if (path.startsWith(api)) {
        p.kind = Kind::Business;
        p.name = normalise(path.mid(api.size()));
    } else if (path.startsWith(QLatin1String("/bot")) && path.endsWith(QLatin1String("/sendMessage"))) {
        // The token lies between "/bot" and "/sendMessage": "/botAB/sendMessage" has size 18, so
        // 18 - 4 - 12 = 2 characters, "AB"; a token holding a slash leaves the kind None.
        const QString token = path.mid(4, path.size() - 4 - int(qstrlen("/sendMessage")));
        if (!token.contains(u'/')) {
            p.kind = Kind::Chat;
            p.name = token;
        }
    } else if (path.startsWith(QLatin1String("/IMGDATA/"))) {
        p.kind = Kind::Picture;
        p.name = path.mid(int(qstrlen("/IMGDATA/")));
    } else if (path.startsWith(QLatin1String(MapServices::tilePrefix))) {
        p.kind = Kind::Tile;
        p.name = path.mid(int(qstrlen(MapServices::tilePrefix)));
    } else if (path.startsWith(QLatin1String(MapServices::geocoderPrefix))) {
        p.kind = Kind::Geocoder;
        p.name = path.mid(int(qstrlen(MapServices::geocoderPrefix)));
    } else if (path.startsWith(QLatin1String("/__control/"))) {
        p.kind = Kind::Control;
        p.name = path.mid(int(qstrlen("/__control/")));
    } else if (path == QLatin1String("/reports/index.html") || path == QLatin1String("/reports")
               || path == QLatin1String("/reports/") || path.startsWith(QLatin1String("/reports-site"))) {
        p.kind = Kind::Page;
        p.name = path;
    }
    // A path that is only the API base, or the base followed by slashes, normalises to an empty
    // name and is treated as unmatched.
    if (p.kind == Kind::Business && p.name.isEmpty())
        p.kind = Kind::None;
    return p;
}
