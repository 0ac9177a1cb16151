/*
 * Shortens text for display. LongText first cuts by characters, using charsFor's
 * pixel-to-character bound, and only then measures or lays out with a font, so a megabyte string
 * is never laid out whole. firstLine and head cut at line breaks and counts and end with "…" when
 * anything but blanks was left out. elided, wrapped and elidedLines fit text to a pixel width.
 * ElidingLabel and ElidingButton keep the full text and recompute what they show on resize, font
 * or style change. The label keeps a few layouts keyed by width for heightForWidth.
 */
#include "LongText.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QEvent>
#include <QResizeEvent>
#include <QStringList>
#include <QTextLayout>
#include <QtMath>

namespace {
const QChar ellipsis(0x2026);

bool isLineBreak(QChar c)
{
    // U+0085 is the Unicode next-line character.
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\x85';
}

// The first `n` characters, never half of a surrogate pair.
QString leftOf(const QString &text, qsizetype n)
{
    if (n >= text.size())
        return text;
    // Example: "a😀b" holds the emoji in units 1 and 2; n = 2 finds a high surrogate at 1, so only
    // "a" is kept.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// Whether anything but blanks follows `from`; stops at the first that is not.
bool moreAfter(const QString &text, qsizetype from)
{
    // Trailing blanks do not count as more: "abc   " cut after 3 gets no ellipsis.
    for (qsizetype i = from; i < text.size(); ++i)
        if (!text.at(i).isSpace())
            return true;
    return false;
}

QString withEllipsis(QString shown)
{
    // Drops blanks before the ellipsis, so "word " becomes "word…".
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return shown + ellipsis;
}
// The width a text's first line takes, rounded up: elidedText keeps a text
// whole only within its exact width, which horizontalAdvance rounds.
int firstLineWidth(const QFont &font, const QString &text)
{
    // Only the first 200 characters are measured; the extra pixel covers what ceil leaves to
    // rounding.
    return qCeil(QFontMetricsF(font).horizontalAdvance(LongText::firstLine(text, 200))) + 1;
}
} // namespace

int LongText::charsFor(int width)
{
    // No glyph of the house's fonts is narrower than two pixels.
    return qBound(8, width / 2 + 8, 4000);
}

QString LongText::firstLine(const QString &text, int maxChars)
{
    const qsizetype look = qMin<qsizetype>(text.size(), qsizetype(maxChars) + 1);
    qsizetype end = look;
    for (qsizetype i = 0; i < look; ++i) {
        // Example: firstLine("hello\nworld", 80) stops at 5, then sees "w" after it and gives
        // "hello…".
        if (isLineBreak(text.at(i))) {
            end = i;
            break;
        }
    }
    const qsizetype kept = qMin<qsizetype>(end, maxChars);
    const QString shown = leftOf(text, kept);
    return moreAfter(text, shown.size()) ? withEllipsis(shown) : shown;
}

QString LongText::head(const QString &text, int maxLines, int maxChars)
{
    const qsizetype look = qMin<qsizetype>(text.size(), qsizetype(maxChars) + 1);
    qsizetype end = look;
    // Only '\n' counts here. Example: maxLines 2 on "a\nb\nc" ends at index 3 and gives "a\nb…".
    int lines = 1;
    for (qsizetype i = 0; i < look; ++i) {
        if (text.at(i) == u'\n' && ++lines > maxLines) {
            end = i;
            break;
        }
    }
    const QString shown = leftOf(text, qMin<qsizetype>(end, maxChars));
    return moreAfter(text, shown.size()) ? withEllipsis(shown) : shown;
}

QString LongText::elided(const QFontMetrics &metrics, const QString &text, int width, Qt::TextElideMode mode)
{
    // Gives an empty string rather than an ellipsis when there is no room.
    if (width <= 0)
        return {};
    // The pre-cut keeps elidedText from measuring more than the width could show.
    return metrics.elidedText(firstLine(text, charsFor(width)), mode, width);
}

QString LongText::wrapped(const QFont &font, const QString &text, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    if (maxLines <= 1 || width <= 0)
        return elided(metrics, text, width);
    // Enough for every line to be full; one more tells whether there is more.
    QString shown = leftOf(text, qsizetype(charsFor(width)) * maxLines + 1);
    const bool cut = shown.size() < text.size() && moreAfter(text, shown.size());
    for (QChar &c : shown)
        if (isLineBreak(c))
            c = QChar::LineSeparator;
    QTextLayout layout(shown, font);
    QTextOption option;
    // A word wider than the line is broken mid-word rather than overflowing.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    qsizetype lastStart = 0, end = 0;
    // No line past maxLines is created, so `end` marks where the shown text stops.
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastStart = line.textStart();
        end = lastStart + line.textLength();
        QString piece = shown.mid(lastStart, line.textLength());
        // A wrapped line keeps its separator and the blanks it broke at; they are dropped before
        // joining.
        while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator || piece.back().isSpace()))
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    if (lines.isEmpty())
        return {};
    if (cut || moreAfter(shown, end))
        lines.last() = metrics.elidedText(withEllipsis(lines.last()), Qt::ElideRight, width);
    // ElidingLabel counts these '\n' to learn how many lines were used.
    return lines.join(u'\n');
}

QString LongText::elidedLines(const QFontMetrics &metrics, const QString &text, int width, int maxLines)
{
    QStringList lines;
    qsizetype from = 0;
    for (;;) {
        qsizetype end = from;
        // Each hard line is elided on its own; nothing wraps here.
        while (end < text.size() && !isLineBreak(text.at(end)))
            ++end;
        // One character past what can show tells elided() the line goes on.
        lines << elided(metrics, text.mid(from, qMin<qsizetype>(end - from, qsizetype(charsFor(width)) + 1)), width);
        if (end >= text.size())
            break;
        // "\r\n" is skipped as one break. Example: "a\r\nb" ends its first line at 1 and resumes
        // at 3.
        from = end + (text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n' ? 2 : 1);
        if (lines.size() >= maxLines) {
            // elided() may already have ended the line with "…"; a second one is not added.
            if (moreAfter(text, from) && !lines.last().endsWith(ellipsis))
                lines.last() = metrics.elidedText(withEllipsis(lines.last()), Qt::ElideRight, width);
            break;
        }
    }
    return lines.join(u'\n');
}

void LongText::boundCombo(QComboBox *box)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A long item cannot widen the box past six characters' worth plus the icon.
    box->setMinimumContentsLength(6);
    QSizePolicy policy = box->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    box->setSizePolicy(policy);
}

QString LongText::item(const QString &text)
{
    return firstLine(text, 80);
}

ElidingLabel::ElidingLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The horizontal hint is ignored, so the label can shrink to any width the layout gives it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidingLabel::setFullText(const QString &text)
{
    m_full = text;
    // The cache is keyed by width alone, so it is emptied before a new text is laid out.
    forget();
    elide();
    updateGeometry();
}

void ElidingLabel::setMaximumLines(int lines, bool wrap)
{
    m_lines = qMax(1, lines);
    m_wrap = wrap;
    forget();
    QSizePolicy policy = sizePolicy();
    // Only a multi-line label needs the layout to ask for a height at each width.
    policy.setHeightForWidth(m_lines > 1);
    setSizePolicy(policy);
    elide();
    updateGeometry();
}

int ElidingLabel::linesAt(int width) const
{
    if (m_lines <= 1 || m_full.isEmpty())
        return 1;
    const QString lines = shown(qMax(1, width - contentsMargins().left() - contentsMargins().right()));
    // Lines are counted from the '\n' that wrapped and elidedLines join with.
    return qMax(1, int(lines.count(u'\n')) + 1);
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // Shrinks to its margins in width but always keeps one line of height.
    return {m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom()};
}

QSize ElidingLabel::sizeHint() const
{
    // Never more than a line's worth: a long text must not widen the layout.
    const QMargins m = contentsMargins();
    // Capped at 400 pixels of text plus the margins.
    const int w = qMin(firstLineWidth(font(), m_full), 400) + m.left() + m.right();
    return {w, heightForWidth(w)};
}

int ElidingLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int lines = linesAt(width);
    // No leading below the last line. Example: lineSpacing 17 and leading 1 over 3 lines gives 50
    // plus the margins.
    return lines * fontMetrics().lineSpacing() - fontMetrics().leading() + m.top() + m.bottom();
}

void ElidingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A margin change alters the contents width, so cached layouts are stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange) {
        forget();
        elide();
        updateGeometry();
    }
}

QString ElidingLabel::shown(int width) const
{
    // A layout pass asks for heights at several widths; up to four answers are kept, and the
    // oldest is dropped first.
    for (const auto &[w, text] : std::as_const(m_laidOut))
        if (w == width)
            return text;
    // wrapped itself falls back to elided for a single line.
    const QString text = m_lines > 1 && !m_wrap ? LongText::elidedLines(fontMetrics(), m_full, width, m_lines)
                                                : LongText::wrapped(font(), m_full, width, m_lines);
    if (m_laidOut.size() >= 4)
        m_laidOut.removeFirst();
    m_laidOut.append({width, text});
    return text;
}

void ElidingLabel::forget()
{
    m_laidOut.clear();
}

void ElidingLabel::elide()
{
    // Only the shown part goes to QLabel; m_full keeps the whole text.
    QLabel::setText(shown(qMax(0, contentsRect().width())));
}

ElidingButton::ElidingButton(const QString &text, QWidget *parent) : QPushButton(parent)
{
    // Narrower than its text when the column is: the text ends with "…".
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidingButton::setFullText(const QString &text)
{
    m_full = text;
    elide();
    updateGeometry();
}

// What the button takes beside its text: frame, padding and icon.
int ElidingButton::chromeWidth() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // The text is cleared so the measured size covers only frame, padding and icon.
    option.text.clear();
    // Four pixels of spacing between the icon and the text.
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + 4;
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(iconWidth, fontMetrics().height()), this).width();
}

QSize ElidingButton::sizeHint() const
{
    const int text = qMin(firstLineWidth(font(), m_full), 400);
    return {chromeWidth() + text, QPushButton::sizeHint().height()};
}

QSize ElidingButton::minimumSizeHint() const
{
    // The narrowest useful button shows one wide letter and the ellipsis.
    return {chromeWidth() + fontMetrics().horizontalAdvance(QStringLiteral("W…")), QPushButton::minimumSizeHint().height()};
}

void ElidingButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    elide();
}

void ElidingButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        elide();
        updateGeometry(); // a line's worth in the new font
    }
}

void ElidingButton::elide()
{
    const QString shown = LongText::elided(fontMetrics(), m_full, qMax(0, width() - chromeWidth()));
    // A button takes "&" for a shortcut marker: the name is shown as it is
    // (as RecordText::onButton does for the client's buttons).
    if (const QString text = QString(shown).replace(u'&', QStringLiteral("&&")); text != this->text())
        QPushButton::setText(text);
}
