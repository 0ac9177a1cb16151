#pragma once

#include <QString>
#include <stdexcept>

// A bottle count or a bottles-per-case text that cannot be shown as cases and
// bottles. Callers catch it per row.
class QtyConversionError : public std::runtime_error
{
public:
    explicit QtyConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
