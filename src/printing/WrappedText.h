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
    // The glyphs lines [from, to) draw, for a caller that paints many texts
    // later in one go: positions as laid out from the text's top.
    QList<QGlyphRun> glyphRuns(int from, int to) const;

private:
    QTextLayout m_layout;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
};
