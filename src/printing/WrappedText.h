#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

class QPainter;
class QPaintDevice;

// A text laid out once in a given width, breaking at words and, for a word
// longer than the width (a barcode), anywhere. Line feeds start new lines.
class WrappedText
{
public:
    WrappedText(const QString &text, const QFont &font, qreal width, QPaintDevice *device);
    WrappedText(const WrappedText &) = delete;
    WrappedText &operator=(const WrappedText &) = delete;

    qreal height() const { return m_height; }
    qreal naturalWidth() const { return m_naturalWidth; }
    void draw(QPainter &painter, const QPointF &topLeft) const;

    // The lines one at a time, so a text can go on over a page break.
    int lineCount() const { return m_layout.lineCount(); }
    // From the top of line `from` to the foot of the line before `to`.
    qreal heightOf(int from, int to) const;
    // How many lines from `from` on fit in `height` (at least one when `atLeastOne`).
    int linesFitting(int from, qreal height, bool atLeastOne) const;
    // Lines [from, to), the first of them at topLeft.
    void drawLines(QPainter &painter, const QPointF &topLeft, int from, int to) const;
    // The glyphs those lines draw, for a caller that paints many texts later
    // in one go: positions as laid out, to be moved by `shiftTo(topLeft, from)`.
    QList<QGlyphRun> glyphRuns(int from, int to) const;
    QList<QGlyphRun> glyphRuns() const { return glyphRuns(0, lineCount()); }
    QPointF shiftTo(const QPointF &topLeft, int from = 0) const;

private:
    QTextLayout m_layout;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
};
