/*
 * Lays out each tab as an icon stacked over its title. partsOf splits a tab's rectangle into the
 * two areas, and tabSizeHint reserves room for both plus padding. paintEvent lets the style draw
 * only the tab's shape, then paints the icon and the text into those areas itself.
 */
#include "IconAboveTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

IconAboveTabBar::IconAboveTabBar(QWidget *parent) : QTabBar(parent)
{
    setIconSize(QSize(22, 22));
}

IconAboveTabBar::Parts IconAboveTabBar::partsOf(const QRect &tab) const
{
    const QRect inner = tab.adjusted(padding, padding, -padding, -padding);
    const QSize icon = iconSize();
    Parts parts;
    // The icon is centred horizontally and nudged one pixel right, at the top of the padded box.
    // The title takes what lies below the gap, and its height is clamped at zero.
    parts.icon = QRect(inner.center().x() - icon.width() / 2 + 1, inner.top(), icon.width(), icon.height());
    parts.title = QRect(inner.left(), parts.icon.bottom() + 1 + gap, inner.width(),
                        qMax(0, inner.bottom() - parts.icon.bottom() - gap));
    return parts;
}

QSize IconAboveTabBar::tabSizeHint(int index) const
{
    const QFontMetrics metrics = fontMetrics();
    // A doubled ampersand shows as one, so the shown form is what gets measured: "R&&D" is
    // measured as "R&D".
    const QString shown = QString(tabText(index)).replace(QStringLiteral("&&"), QStringLiteral("&"));
    const int width = qMax(metrics.horizontalAdvance(shown), iconSize().width()) + 2 * padding + 16;
    const int height = iconSize().height() + gap + metrics.height() + 2 * padding;
    return QSize(width, height);
}

void IconAboveTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        const Parts parts = partsOf(option.rect);
        const QIcon::Mode mode = isTabEnabled(i) ? QIcon::Normal : QIcon::Disabled;
        option.icon.paint(&painter, parts.icon, Qt::AlignCenter, mode);
        style()->drawItemText(&painter, parts.title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic,
                              option.palette, isTabEnabled(i), option.text, QPalette::WindowText);
    }
}
