#include "printing/PickSheetFonts.h"

#include "DebugLog.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
const char *const fontFolder = "/usr/share/fonts/truetype/open-sans/";

QString loadFamily()
{
    QString family;
    for (const char *file : {"OpenSans-Regular.ttf", "OpenSans-Bold.ttf"}) {
        const QString path = QString::fromLatin1(fontFolder) + QString::fromLatin1(file);
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            DebugLog::error(QStringLiteral("pick-sheet font missing: ") + path);
            continue;
        }
        family = families.first();
    }
    return family.isEmpty() ? QFont().family() : family;
}
} // namespace

QString PickSheetFonts::family()
{
    static const QString f = loadFamily();
    return f;
}

QFont PickSheetFonts::font(qreal points, bool bold)
{
    QFont f(family());
    f.setPointSizeF(points);
    f.setBold(bold);
    // Unshaped text keeps ligatures out, so the PDF's text reads back as typed;
    // unhinted metrics keep the layout identical at any resolution.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}
