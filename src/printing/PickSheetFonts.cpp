#include "printing/PickSheetFonts.h"

#include "AppFonts.h"

QString PickSheetFonts::family()
{
    return AppFonts::family(AppFonts::Family::OpenSans);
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
