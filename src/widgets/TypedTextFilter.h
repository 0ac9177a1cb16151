#pragma once

#include <QObject>
#include <QRegularExpression>
#include <functional>

class QLineEdit;

// Drops the characters a field does not take from what the user types or
// pastes, leaving the rest of the text alone: a prefilled value the filter
// would refuse (a cost with a decimal point) survives an edit elsewhere in it.
class TypedTextFilter : public QObject
{
    Q_OBJECT
public:
    enum class Kind {
        Digits,         // [0-9]
        LettersDigits,  // [a-zA-Z0-9]
        DigitsPoints,   // [0-9.]
        LeadingDecimal, // the leading run of ^\d*\.?\d* of the whole text
        LettersSpaces,  // [a-zA-Z\s]
        DecimalOrEmpty, // the whole text matches ^\d*\.?\d*, else the field empties
    };
    static TypedTextFilter *attach(QLineEdit *edit, Kind kind);

    static QString apply(Kind kind, const QString &before, const QString &after);

private:
    TypedTextFilter(QLineEdit *edit, Kind kind);
    void onEdited(const QString &text);

    QLineEdit *m_edit;
    Kind m_kind;
    QString m_before;
};
