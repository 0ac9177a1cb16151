/*
 * Filters what is typed into a line edit. Each textEdited goes through apply, which keeps only the
 * allowed characters of the stretch that changed, or reshapes the whole text for the two decimal
 * kinds. When the result differs, the field is reset and its cursor moved back by the count of
 * dropped characters. m_before follows every textChanged, including the one the reset itself
 * causes.
 */
#include "TypedTextFilter.h"

#include <QLineEdit>

namespace {
bool keeps(TypedTextFilter::Kind kind, QChar c)
{
    const char16_t u = c.unicode();
    const bool digit = u >= '0' && u <= '9';
    switch (kind) {
    case TypedTextFilter::Kind::Digits:
        return digit;
    case TypedTextFilter::Kind::LettersDigits:
        return digit || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    case TypedTextFilter::Kind::DigitsPoints:
        return digit || u == '.';
    case TypedTextFilter::Kind::LettersSpaces:
        // \s without Unicode properties: the ASCII white space only.
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ' ' || (u >= '\t' && u <= '\r');
    case TypedTextFilter::Kind::LeadingDecimal:
    case TypedTextFilter::Kind::DecimalOrEmpty:
        return true;
    }
    return true;
}

QString leadingDecimal(const QString &text)
{
    // Every part of the pattern is optional, so it always matches, possibly empty: "3.14abc" gives
    // "3.14", and "abc" gives "".
    static const QRegularExpression lead(QStringLiteral(R"(^\d*\.?\d*)"));
    return lead.match(text).captured(0);
}
} // namespace

TypedTextFilter *TypedTextFilter::attach(QLineEdit *edit, Kind kind)
{
    return new TypedTextFilter(edit, kind);
}

TypedTextFilter::TypedTextFilter(QLineEdit *edit, Kind kind)
    : QObject(edit), m_edit(edit), m_kind(kind), m_before(edit->text())
{
    // setText() from code (prefill, reset) is not filtered, only what is typed.
    connect(edit, &QLineEdit::textChanged, this, [this] { m_before = m_edit->text(); });
    connect(edit, &QLineEdit::textEdited, this, &TypedTextFilter::onEdited);
}

QString TypedTextFilter::apply(Kind kind, const QString &before, const QString &after)
{
    if (kind == Kind::LeadingDecimal)
        return leadingDecimal(after);
    if (kind == Kind::DecimalOrEmpty)
        return leadingDecimal(after).size() == after.size() ? after : QString();
    // The changed stretch is what lies between the common prefix and suffix.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // The suffix is bounded by shorter minus prefix, so the two never overlap. E.g. Digits, before
    // "12.5", after "12a.5": prefix 2, suffix 2 (".5"), inserted "a" is dropped, and the result is
    // "12.5", with the prefilled point kept.
    QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    QString kept;
    kept.reserve(inserted.size());
    for (QChar c : inserted)
        if (keeps(kind, c))
            kept.append(c);
    return after.left(prefix) + kept + after.right(suffix);
}

void TypedTextFilter::onEdited(const QString &text)
{
    const QString filtered = apply(m_kind, m_before, text);
    if (filtered == text)
        return;
    // The cursor moves left by the count of dropped characters: typing "a" at 2 in "12.5" puts it
    // at 3, and it comes back to 2.
    const int cursor = m_edit->cursorPosition() - int(text.size() - filtered.size());
    m_edit->setText(filtered);
    m_edit->setCursorPosition(std::clamp(cursor, 0, int(filtered.size())));
}
