#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QString>

class QComboBox;

// Record texts can be of any length (the server takes a name of megabytes)
// and must never widen a card, a column or a dialog past the window, nor
// hold it while they are measured. Each helper cuts a text to what can show
// before anything measures it, so a text of millions of characters costs
// what a line does. "…" marks every cut.
namespace LongText {
// Characters enough to fill `width` pixels in any font the house uses.
int charsFor(int width);
// The first line of `text`, at most `maxChars` characters of it.
QString firstLine(const QString &text, int maxChars = 200);
// At most `maxLines` lines and `maxChars` characters of `text`.
QString head(const QString &text, int maxLines, int maxChars);
// One line of `text` elided to `width` pixels.
QString elided(const QFontMetrics &metrics, const QString &text, int width, Qt::TextElideMode mode = Qt::ElideRight);
// `text` wrapped to `width` pixels in at most `maxLines` lines (a word too
// long for the width is broken), the last one elided; joined by '\n'.
QString wrapped(const QFont &font, const QString &text, int width, int maxLines);
// The first `maxLines` lines of `text`, each elided to `width` on its own.
QString elidedLines(const QFontMetrics &metrics, const QString &text, int width, int maxLines);
// A box of names as wide as its column whatever its items; add its items
// through item().
void boundCombo(QComboBox *box);
// A name as a box of names lists it: one line, of a length a popup can show.
QString item(const QString &text);
}

// A label that shows as much of its text as its width allows, on one line
// or wrapped to a few, and elides the rest; it asks for no width of its own.
class ElidingLabel : public QLabel
{
public:
    explicit ElidingLabel(const QString &text = {}, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }
    // Shows at most `lines` lines (1, the default: one line): wrapped, or
    // with `wrap` false the text's own lines, each elided.
    void setMaximumLines(int lines, bool wrap = true);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return m_lines > 1; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    int linesAt(int width) const;
    QString shown(int width) const;
    void forget();
    QString m_full;
    int m_lines = 1;
    bool m_wrap = true;
    // The last few widths laid out: layouts ask for the same ones again and again.
    mutable QList<QPair<int, QString>> m_laidOut;
};

// A push button whose text (a record's name) ends with "…" in the width its
// layout gives it; it asks for no more than a line's worth.
class ElidingButton : public QPushButton
{
public:
    explicit ElidingButton(const QString &text = {}, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int chromeWidth() const;
    void elide();
    QString m_full;
};
