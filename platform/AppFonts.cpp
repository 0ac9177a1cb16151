/*
 * Reads the bundled text and icon fonts from the program's resources and registers them with Qt's
 * font database the first time any accessor runs, through one function-local static. The icon
 * fonts' bytes stay held in that static, so iconFontData can hand out references that last as long
 * as the program, while text families are looked up by enum index in a table.
 */
#include "AppFonts.h"

#include "DebugLog.h"

#include <QFile>
#include <QFontDatabase>

namespace {
struct TextFamily
{
    const char *name;
    const char *files[2];
};

// In the order of AppFonts::Family.
constexpr TextFamily textFamilies[] = {
    {"Montserrat", {"Montserrat-Regular.ttf", "Montserrat-Bold.ttf"}},
    {"Poppins", {"Poppins-Regular.ttf", "Poppins-Bold.ttf"}},
    {"Martel Sans", {"MartelSans-Regular.ttf", "MartelSans-Bold.ttf"}},
    {"Nunito", {"Nunito-Regular.ttf", "Nunito-Bold.ttf"}},
    {"Open Sans", {"OpenSans-Regular.ttf", "OpenSans-Bold.ttf"}},
};

QByteArray readFont(const char *file)
{
    QFile f(QStringLiteral(":/fonts/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly)) {
        DebugLog::error(QStringLiteral("font missing from the program: ") + f.fileName());
        return {};
    }
    return f.readAll();
}

bool registerFont(const QByteArray &data, const char *file)
{
    if (!data.isEmpty() && QFontDatabase::addApplicationFontFromData(data) >= 0)
        return true;
    DebugLog::error(QStringLiteral("font not loaded: ") + QLatin1String(file));
    return false;
}

struct Loaded
{
    QByteArray solid = readFont("fa-solid-900.ttf");
    QByteArray regular = readFont("fa-regular-400.ttf");
    bool ok = true;

    Loaded()
    {
        // Registering comes before "&& ok" so a failed font still lets every later one be tried;
        // ok only records that one of them failed.
        ok = registerFont(solid, "fa-solid-900.ttf") && ok;
        ok = registerFont(regular, "fa-regular-400.ttf") && ok;
        for (const TextFamily &t : textFamilies)
            for (const char *file : t.files)
                ok = registerFont(readFont(file), file) && ok;
    }
};

const Loaded &loaded()
{
    static const Loaded fonts;
    return fonts;
}
} // namespace

bool AppFonts::load()
{
    return loaded().ok;
}

QString AppFonts::family(Family family)
{
    load();
    // The table's order must match the enum, because the enum value is the index: OpenSans, value
    // 4, picks the fifth entry.
    return QLatin1String(textFamilies[int(family)].name);
}

QFont AppFonts::font(Family family, int pixelSize, bool bold)
{
    QFont f(AppFonts::family(family));
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

const QByteArray &AppFonts::iconFontData(IconStyle style)
{
    return style == IconStyle::Solid ? loaded().solid : loaded().regular;
}
