#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// The client's typefaces, built into the program: the five named text
// families and the icon font in its solid and regular styles. load()
// registers them with the font database once (later calls cost nothing);
// every accessor loads first, so no screen or test that renders ever falls
// back to another face for a family the screens name.
class AppFonts
{
public:
    enum class Family { Montserrat, Poppins, MartelSans, Nunito, OpenSans };
    enum class IconStyle { Solid, Regular };

    // False when a font could not be registered (it is then logged).
    static bool load();

    static QString family(Family family);
    // pixelSize 0 keeps the default size.
    static QFont font(Family family, int pixelSize = 0, bool bold = false);
    // The icon font file of a style, for drawing glyphs by code point.
    static const QByteArray &iconFontData(IconStyle style);
};
