/*
 * Declares the six level codes as the texts "1" to "6", and a lookup from a code to its display
 * name.
 */
#pragma once

#include <QString>

// Account levels are compared as exact texts.
namespace AccountLevel {
inline const QString admin = QStringLiteral("1");
inline const QString manager = QStringLiteral("2");
inline const QString sales = QStringLiteral("3");
inline const QString warehouseManager = QStringLiteral("4");
inline const QString warehouseStaff = QStringLiteral("5");
inline const QString driver = QStringLiteral("6");

QString name(const QString &code);
}
