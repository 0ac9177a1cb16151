#pragma once

#include <QColor>

class QApplication;

// The light theme generated from one seed colour.
namespace Theme {
inline const QColor seed{0x67, 0x3A, 0xB7}; // deep purple

// The colours that say what a painted control does. Screens draw their
// controls in these, and tests find a control in a picture of its screen by
// them, never by asking the control where it is.
inline const QColor danger{0xc6, 0x28, 0x28};  // remove, minus, disabled
inline const QColor alert{0xd3, 0x2f, 0x2f};   // a disabled record's mark, add to an invoice
inline const QColor success{0x2e, 0x7d, 0x32}; // add, plus, active, chosen
inline const QColor warning{0xef, 0x6c, 0x00}; // under way
inline const QColor link{0x15, 0x65, 0xc0};    // opens a related page
inline const QColor icon{0x42, 0x42, 0x42};    // a plain icon button
inline const QColor iconMuted{0x61, 0x61, 0x61};
inline const QColor iconQuiet{0x75, 0x75, 0x75};
inline const QColor iconDisabled{0xbd, 0xbd, 0xbd};
inline const QColor ink{0x21, 0x21, 0x21};     // chips' border and fill
void apply(QApplication &app);
QColor primary();
QColor onPrimary();
QColor surface();
QColor surfaceVariant();
}
