/*
 * Keeps long texts narrow in two ways. breakable inserts zero-width spaces so a wrapping label can
 * break long words. ElidingLabel keeps the full text aside and elides its first line again
 * whenever its width or font changes.
 */
#include "LongText.h"

#include <QEvent>
#include <QResizeEvent>

QString LongText::breakable(const QString &text, int run)
{
    QString out;
    out.reserve(text.size() + text.size() / qMax(1, run));
    int since = 0;
    for (const QChar ch : text) {
        if (ch.isSpace()) {
            since = 0;
        } else if (++since > run) {
            out += QChar(0x200B);
            since = 1;
        }
        out += ch;
    }
    return out;
}

ElidingLabel::ElidingLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // An ignored horizontal policy lets the layout give the label any width, down to none,
    // whatever its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidingLabel::setFullText(const QString &text)
{
    m_full = text;
    elide();
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

QSize ElidingLabel::sizeHint() const
{
    // Never more than a line's worth: a long text must not widen the layout.
    const int w = qMin(fontMetrics().horizontalAdvance(m_full.left(200)), 400);
    return {w, fontMetrics().height()};
}

void ElidingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidingLabel::elide()
{
    // The first line only: a one-line label.
    const QString line = m_full.section(QLatin1Char('\n'), 0, 0);
    QLabel::setText(fontMetrics().elidedText(line, Qt::ElideRight, qMax(0, contentsRect().width())));
}
