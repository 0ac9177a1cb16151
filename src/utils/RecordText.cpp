/*
 * Shows stored and received texts on screens: figures as money when they read as numbers, status
 * codes as whole numbers only, ids checked for nothing, and "&" kept visible on controls.
 */
#include "RecordText.h"

#include "MoneyText.h"
#include "NumberText.h"

#include <QRegularExpression>

QString RecordText::moneyOrAsStored(const QString &figure)
{
    // Trimmed before parsing, so " 12.5 " can show as money; a figure that does not parse comes
    // back as given, untrimmed.
    const auto value = NumberText::parseFinite(figure.trimmed());
    return value ? MoneyText::twoDecimals(*value) : figure;
}

bool RecordText::isMissingId(const QString &id)
{
    const QString t = id.trimmed();
    return t.isEmpty() || t == QLatin1String("null");
}

QString RecordText::onButton(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::optional<int> RecordText::statusCode(const QString &text)
{
    // At most nine digits keep toInt() within int range; "+5", " 5" and "2.0" fail the match.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,9}$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}
