/*
 * Builds the settings icons from inline SVG: each public function passes only its shape elements
 * to fromSvg, which wraps them in the shared outline style and rasterises them.
 */
#include "SettingsIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {
QIcon fromSvg(const char *shapes)
{
    const QByteArray svg = QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' "
                                      "stroke='#333' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>") +
                           shapes + "</svg>";
    QSvgRenderer renderer(svg);
    // The 24-unit view box is drawn onto a 48-pixel transparent square, so each unit becomes two
    // pixels and everything outside the strokes stays see-through.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return QIcon(pixmap);
}
} // namespace

QIcon SettingsIcons::alarmClock()
{
    return fromSvg("<circle cx='12' cy='13' r='8'/><path d='M12 9v4l2 2M5 3L2 6M22 6l-3-3'/>");
}

QIcon SettingsIcons::gear()
{
    return fromSvg("<circle cx='12' cy='12' r='3'/><path d='M12 2v3M12 19v3M4.9 4.9l2.1 2.1M17 17l2.1 2.1M2 12h3M19 "
                   "12h3M4.9 19.1L7 17M17 7l2.1-2.1'/>");
}

QIcon SettingsIcons::printer()
{
    return fromSvg("<path d='M6 9V2h12v7'/><rect x='2' y='9' width='20' height='8' rx='2'/><rect x='6' y='14' "
                   "width='12' height='8'/>");
}
