/*
 * Each validator answers an empty text when the field passes. digitsOnlyValidator tests for
 * emptiness before the number pattern, so an empty field gets its own message rather than the
 * not-a-number one.
 */
#include "FormRules.h"

#include <QRegularExpression>

bool FormRules::isDecimalNumber(const QString &text)
{
    // The pattern is static, so it compiles once. It is anchored at both ends, so "1.5e3" and "
    // -.5 " match, while "1.2.3" and a lone "." do not.
    static const QRegularExpression decimal(QStringLiteral(R"(^\s*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?\s*$)"));
    return decimal.match(text).hasMatch();
}

QString FormRules::digitsOnlyValidator(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Please enter a digit");
    if (!isDecimalNumber(text))
        return QStringLiteral("Please enter a digits only");
    return {};
}

QString FormRules::nameRequiredValidator(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("Please enter name") : QString();
}

ValidatedField::Validator FormRules::requiredValidator(const QString &message)
{
    // The message is captured by value, so the returned validator keeps working after the caller's
    // string is gone.
    return [message](const QString &text) { return text.isEmpty() ? message : QString(); };
}

LabelledDropdown::Entry FormRules::textDropdownItem(const QString &text)
{
    return {text, text};
}

void FormRules::storeFieldText(Values &values, const QString &key, const QString &text)
{
    values.insert(key, text);
}
