#pragma once

#include "AccountContext.h"
#include "widgets/DetailsDialog.h"

#include <functional>

class QPushButton;

// The details dialog of an attendance record (devices, locations, staff):
// the record's name in bold in the first row, a red Close, a tap outside
// closes it. It keeps the record as it was when it opened.
namespace AttendanceDialog {
DetailsDialog make(const QWidget *origin, const QString &objectName, const QString &title, const QJsonObject &record,
                   const DetailsTable::Rows &rows);

// A button in the dialog's look, with an icon when a glyph is given.
QPushButton *button(const QString &text, const QString &objectName, char32_t glyph = 0);

// "Disable" for a record whose `status` is "0", else "Enable". A press posts
// `script` with the record's `idKey` and the new state ("1" disables, "0"
// enables); when the server agrees the dialog closes and `changed` runs (the
// list reads again); otherwise the dialog stays as it is. The answer is
// awaited on `list`'s lifetime: a dialog closed meanwhile still has its list
// read again.
QPushButton *statusButton(OverlayDialog *dialog, const QObject *list, const AccountContext &ctx, const QString &script,
                          const QString &idKey, const QJsonObject &record, std::function<void()> changed);
}
