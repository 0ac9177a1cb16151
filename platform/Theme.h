#pragma once

#include <QColor>

class QApplication;

// The light theme generated from one seed colour.
namespace Theme {
inline const QColor seed{0x67, 0x3A, 0xB7}; // deep purple
void apply(QApplication &app);
QColor primary();
QColor onPrimary();
QColor surface();
QColor surfaceVariant();
}
