/*
 * Derives the light palette from the seed colour: primary is the seed itself, and both surfaces
 * keep its hue at high lightness. apply() installs the Fusion style and a palette built from these
 * on the application.
 */
#include "Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

QColor Theme::primary()
{
    return seed;
}

QColor Theme::onPrimary()
{
    return Qt::white;
}

QColor Theme::surface()
{
    // A faint tint of the seed, as light surfaces take.
    return QColor::fromHsl(seed.hslHue(), 60, 250);
}

QColor Theme::surfaceVariant()
{
    return QColor::fromHsl(seed.hslHue(), 50, 236);
}

void Theme::apply(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette pal;
    pal.setColor(QPalette::Window, surface());
    pal.setColor(QPalette::WindowText, QColor(0x1c, 0x1b, 0x1f));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, surfaceVariant());
    pal.setColor(QPalette::Text, QColor(0x1c, 0x1b, 0x1f));
    pal.setColor(QPalette::Button, surfaceVariant());
    // Button text is the seed darkened: darker(130) divides its value by 1.3.
    pal.setColor(QPalette::ButtonText, primary().darker(130));
    pal.setColor(QPalette::Highlight, primary());
    pal.setColor(QPalette::HighlightedText, onPrimary());
    pal.setColor(QPalette::ToolTipBase, QColor(0x31, 0x30, 0x33));
    pal.setColor(QPalette::ToolTipText, Qt::white);
    pal.setColor(QPalette::PlaceholderText, QColor(0x79, 0x74, 0x7e));
    app.setPalette(pal);
}
