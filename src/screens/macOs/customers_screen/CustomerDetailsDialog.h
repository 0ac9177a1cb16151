#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "AccountContext.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSize>
#include <QUrl>

class OverlayDialog;
class QWidget;

// "Customer Details": one customer's logo and fields, "Edit Customer", the
// status change ("Disable Customer" for an enabled customer, "Enable
// Customer" for a disabled one) and, for an enabled customer, a new logo by
// a tap on the logo. After an accepted change the reference download runs
// and is awaited; then the dialog's own steps (the toast, closing it,
// replacing the stack by a new customers home) follow only while the dialog
// is still open, so a dialog the user closed meanwhile never closes
// anything else.
namespace CustomerDetailsDialog {
// The rows of the table: label and record key.
QList<QPair<QString, QString>> rows(bool enabled);

OverlayDialog *open(QWidget *origin, const AccountContext &ctx, const QJsonObject &record, const QSize &windowSize,
                    bool enabled);

// The status change and the logo upload, as the dialog's buttons run them.
// The button, when given, stays shut until the change and its download are
// over; so does the logo, when given, for a tap on it.
void changeStatus(OverlayDialog *dialog, const AccountContext &ctx, const QString &custId, bool enable,
                  QPointer<QAbstractButton> button = {});
void uploadLogo(OverlayDialog *dialog, const AccountContext &ctx, const QString &custId, const QString &imgData,
                const QUrl &oldLogo, QWidget *logo = nullptr);
}
