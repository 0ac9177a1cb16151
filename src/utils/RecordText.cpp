#include "RecordText.h"

#include "MoneyText.h"
#include "NumberText.h"

#include <QRegularExpression>

QString RecordText::moneyOrAsStored(const QString &figure)
{
    const auto value = NumberText::parseFinite(figure.trimmed());
    return value ? MoneyText::twoDecimals(*value) : figure;
}

std::optional<int> RecordText::statusCode(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,9}$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}
