/*
 * Lays a text out once, in the constructor, with QTextLayout: the lines are stacked from y = 0 in
 * the given width and kept. Drawing, line heights and glyph runs all read those fixed lines, so a
 * caller can paint the whole text or go on over a page break line by line.
 */
#include "printing/WrappedText.h"

#include <QPainter>
#include <QTextOption>

WrappedText::WrappedText(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
    : m_layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, device)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    qreal y = 0;
    // Each line is placed at the foot of the one before it. naturalWidth ends up as the widest
    // line's actual text width, which can be less than `width`.
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        m_naturalWidth = qMax(m_naturalWidth, line.naturalTextWidth());
    }
    m_layout.endLayout();
    m_height = y;
}

void WrappedText::draw(QPainter &painter, const QPointF &topLeft) const
{
    m_layout.draw(&painter, topLeft);
}

qreal WrappedText::heightOf(int from, int to) const
{
    if (from >= to)
        return 0;
    // Measures from the first line's top to the last line's foot, so any spacing between lines is
    // counted. For example, with lines at y 0, 14 and 28, each 14 high, heightOf(1, 3) is 28 + 14
    // - 14 = 28.
    const QTextLine first = m_layout.lineAt(from), last = m_layout.lineAt(to - 1);
    return last.y() + last.height() - first.y();
}

QList<QGlyphRun> WrappedText::glyphRuns(int from, int to) const
{
    QList<QGlyphRun> runs;
    for (int i = from; i < to; ++i)
        runs += m_layout.lineAt(i).glyphRuns();
    return runs;
}
