/*
 * Builds the attendance details dialog and its buttons. make() sizes the dialog from the origin's
 * window, makes the first row's value bold and colours Close. statusButton() ties a press to a
 * status post behind a button gate: on success it closes the dialog and calls back.
 */
#include "AttendanceDialog.h"
#include "RecordText.h"

#include "ApiClient.h"
#include "AttendanceRequests.h"
#include "DebugLog.h"
#include "widgets/GlyphIcon.h"
#include "JsonText.h"
#include "widgets/SubmitGate.h"
#include "Navigator.h"
#include "OverlayDialog.h"

#include <QPointer>
#include <QPushButton>

DetailsDialog AttendanceDialog::make(const QWidget *origin, const QString &objectName, const QString &title,
                                     const QJsonObject &record, const DetailsTable::Rows &rows)
{
    // When no window is found, the dialog is sized as if for a 1280 by 800 window.
    const QWidget *window = Navigator::windowOf(origin);
    const DetailsDialog details = DetailsDialog::make(objectName, title, record, rows,
                                                      window ? window->size() : QSize(1280, 800), 1.3);
    // Both findChild lookups are optional: a dialog without a DetailsTable or a "closeButton"
    // keeps its default look.
    if (auto *table = details.dialog->findChild<DetailsTable *>())
        table->setValueBold(0);
    if (auto *close = details.dialog->findChild<QPushButton *>(QStringLiteral("closeButton")))
        close->setStyleSheet(QStringLiteral("QPushButton { background: #c62828; color: white; border-radius: 6px; "
                                            "padding: 6px 18px; font-weight: bold; }"));
    return details;
}

QPushButton *AttendanceDialog::button(const QString &text, const QString &objectName, char32_t glyph)
{
    auto *b = new QPushButton(RecordText::onButton(text));
    b->setObjectName(objectName);
    if (glyph)
        b->setIcon(GlyphIcon::icon(glyph, QColor(0x42, 0x42, 0x42)));
    b->setMinimumHeight(36);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton *AttendanceDialog::statusButton(OverlayDialog *dialog, const QObject *list, const AccountContext &ctx,
                                            const QString &script, const QString &idKey, const QJsonObject &record,
                                            std::function<void()> changed)
{
    // The record counts as active only when its status text is exactly "0"; any other text gives
    // the Enable button.
    const bool active = JsonText::of(record, QStringLiteral("status")) == QLatin1String("0");
    QPushButton *b = active ? button(QStringLiteral("Disable"), QStringLiteral("disableButton"), 0xF05E)
                            : button(QStringLiteral("Enable"), QStringLiteral("enableButton"), 0xF00C);
    const QString id = JsonText::forField(record, idKey);
    // The posted state is the opposite of the current one: "1" for an active record, "0"
    // otherwise.
    const QString wanted = active ? QStringLiteral("1") : QStringLiteral("0");
    // The QPointers let the handlers see that the dialog or the button was deleted before the
    // answer came back.
    QPointer<OverlayDialog> open(dialog);
    QPointer<QAbstractButton> gate(b);
    QObject::connect(b, &QPushButton::clicked, dialog, [open, gate, list, ctx, script, idKey, id, wanted, changed] {
        // A press the gate does not let through posts nothing.
        if (!ButtonGate::press(gate))
            return;
        const FormFields fields = AttendanceRequests::statusFields(ctx, idKey, id, wanted);
        // The reply is bound to `list` rather than the dialog, so `changed` still runs after the
        // dialog has gone.
        ApiClient::post(script, fields, list, [open, gate, changed](const ApiReply &reply) {
            // Only a failed reply reopens the gate; after a success the gate is left as the press
            // set it.
            if (!reply.succeeded())
                ButtonGate::open(gate);
            if (reply.succeeded()) {
                if (open)
                    open->accept();
                if (changed)
                    changed();
            } else if (AttendanceRequests::brokeDown(reply, false)) {
                DebugLog::error(AttendanceRequests::faultOf(reply));
            }
        });
    });
    return b;
}
