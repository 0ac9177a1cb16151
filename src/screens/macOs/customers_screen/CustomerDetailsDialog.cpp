/*
 * Shows one customer's record in a details dialog with a logo and two actions, and carries out
 * what those actions start. open builds the dialog from a copy of the record. The edit action
 * pushes UpdateCustomerData with the record's JSON, and the status action calls changeStatus. In
 * an enabled customer's dialog, tapping the logo chooses a picture and calls uploadLogo. Both
 * server calls are parented to the application rather than the dialog, so their replies are
 * handled even after it closes; each follows success with a reference refresh and checks stillOpen
 * before touching the dialog.
 */
#include "CustomerDetailsDialog.h"
#include "RecordText.h"
#include "PictureAddress.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "widgets/GlyphIcon.h"
#include "JsonText.h"
#include "widgets/SubmitGate.h"
#include "Navigator.h"
#include "NetworkImage.h"
#include "OverlayDialog.h"
#include "SYNC/ReferenceRefresh.h"
#include "Toast.h"
#include "UpdateCustomerData.h"
#include "widgets/DetailsDialog.h"
#include "widgets/PictureUpload.h"
#include "widgets/SideNaviGation.h"
#include "widgets/TapFilter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The address row joins two fields; the dialog's copy of the record holds
// the joined text under a key no server record has.
const QString addressKey = QStringLiteral("addr addr2");

bool stillOpen(const QPointer<OverlayDialog> &dialog)
{
    // A dialog that is gone, or is already closing, counts as closed for toasts and accept.
    return dialog && !dialog->isClosing();
}

QPushButton *actionButton(const QString &text, char32_t glyph, const QColor &colour, const QString &name)
{
    // The label goes through RecordText::onButton before it is shown, and the colour is written
    // into the style sheet by its name().
    auto *b = new QPushButton(GlyphIcon::icon(glyph, Qt::white), RecordText::onButton(text));
    b->setObjectName(name);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 8px 16px; border-radius: 4px; }")
                         .arg(colour.name()));
    return b;
}
} // namespace

QList<QPair<QString, QString>> CustomerDetailsDialog::rows(bool enabled)
{
    // These ten rows appear in both states; an enabled customer's dialog has 13 rows in all and a
    // disabled customer's has 14.
    QList<QPair<QString, QString>> r = {{QStringLiteral("Name :"), QStringLiteral("name")},
                                        {QStringLiteral("Address :"), addressKey},
                                        {QStringLiteral("City :"), QStringLiteral("city")},
                                        {QStringLiteral("state :"), QStringLiteral("st")},
                                        {QStringLiteral("Zip Code :"), QStringLiteral("zip")},
                                        {QStringLiteral("Phone  :"), QStringLiteral("phone")},
                                        {QStringLiteral("Licence Number:"), QStringLiteral("licNum")},
                                        {QStringLiteral("Licence Expiry :"), QStringLiteral("LicExpiry")},
                                        {QStringLiteral("Contact person :"), QStringLiteral("contactPerson")},
                                        {QStringLiteral("Contact number :"), QStringLiteral("contactNumber")}};
    // Only a disabled customer's dialog shows the pricing scheme, placed before the customer type
    // row.
    if (!enabled)
        r.append({QStringLiteral("Pricing Scheme :"), QStringLiteral("pricingScheme")});
    r.append({QStringLiteral("Customer Type :"), QStringLiteral("custType")});
    r.append({QStringLiteral("cookId :"), QStringLiteral("cookId")});
    // The same fein key gets a different label in each state.
    r.append({enabled ? QStringLiteral("F.E.I.N :") : QStringLiteral("fein:"), QStringLiteral("fein")});
    return r;
}

OverlayDialog *CustomerDetailsDialog::open(QWidget *origin, const AccountContext &ctx, const QJsonObject &original,
                                           const QSize &windowSize, bool enabled)
{
    // The dialog shows, and "Edit Customer" hands on, its own decoded copy.
    const QByteArray json = QJsonDocument(original).toJson(QJsonDocument::Compact);
    // record is decoded from the compact JSON, and the same bytes are later handed to the edit
    // screen as text.
    QJsonObject record = QJsonDocument::fromJson(json).object();
    const QString custId = JsonText::forField(record, QStringLiteral("custId_SID"));
    QJsonObject shown = record;
    // The two address lines are joined by one space, so an empty second line still leaves a
    // trailing space.
    shown.insert(addressKey, JsonText::of(record, QStringLiteral("addr")) + u' '
                                 + JsonText::of(record, QStringLiteral("addr2")));
    // The object name tells the enabled and disabled dialogs apart.
    const DetailsDialog details =
        DetailsDialog::make(enabled ? QStringLiteral("customerDetails") : QStringLiteral("disabledCustomerDetails"),
                            QStringLiteral("Customer Details"), shown, rows(enabled), windowSize, 1.3);
    OverlayDialog *dialog = details.dialog;

    const QUrl logoUrl = PictureAddress::inFolder(QStringLiteral("CUSTOMERS/"), JsonText::of(record, QStringLiteral("custImg")));
    auto *logo = new NetworkImage;
    logo->setObjectName(QStringLiteral("customerLogo"));
    logo->setFixedSize(150, 150);
    logo->setCircle(true);
    logo->setFit(NetworkImage::Fit::Cover);
    logo->setUrl(logoUrl);
    // Index 0 puts the logo above the detail rows.
    details.column->insertWidget(0, logo, 0, Qt::AlignHCenter);
    QPointer<OverlayDialog> guard(dialog);
    // Only an enabled customer's logo can be tapped to choose a new picture.
    if (enabled) {
        logo->setToolTip(QStringLiteral("Change logo"));
        TapFilter::onTap(logo, [guard, logo, ctx, custId, logoUrl] {
            PictureUpload::choose(logo, [guard, logo, ctx, custId, logoUrl](const PictureUpload::Choice &choice) {
                // A cancelled choice only logs and uploads nothing.
                if (!choice.accepted()) {
                    DebugLog::write(QStringLiteral("IMG OK"));
                    return;
                }
                // The guard is passed on as a plain pointer, so uploadLogo receives null if the
                // dialog is already gone.
                uploadLogo(guard, ctx, custId, choice.imgData, logoUrl, logo);
            });
        });
    }

    auto *buttons = new QHBoxLayout;
    auto *edit = actionButton(QStringLiteral("Edit Customer"), 0xF044, QColor(0x2e, 0x7d, 0x32), QStringLiteral("editCustomer"));
    auto *status = enabled ? actionButton(QStringLiteral("Disable Customer"), 0xF05E, QColor(0xc6, 0x28, 0x28),
                                          QStringLiteral("disableCustomer"))
                           : actionButton(QStringLiteral("Enable Customer"), 0xF0A3, QColor(0x2e, 0x7d, 0x32),
                                          QStringLiteral("enableCustomer"));
    buttons->addStretch(1);
    buttons->addWidget(edit);
    buttons->addStretch(1);
    buttons->addWidget(status);
    buttons->addStretch(1);
    details.column->addLayout(buttons);
    details.column->addStretch(1);
    if (auto *close = dialog->findChild<QPushButton *>(QStringLiteral("closeButton")))
        close->setStyleSheet(QStringLiteral("QPushButton { color: #c62828; padding: 6px 14px; }"));

    QPointer<QWidget> from(origin);
    // The lambdas use the dialog as their context, so these connections end when the dialog is
    // destroyed.
    QObject::connect(edit, &QPushButton::clicked, dialog, [dialog, from, ctx, custId, json] {
        // The dialog is closed before the push; origin is held in a QPointer, which reads null
        // once the origin is destroyed.
        dialog->accept();
        if (Navigator *nav = Navigator::of(from))
            nav->push(new UpdateCustomerData(ctx, custId, QString::fromUtf8(json)));
    });
    QObject::connect(status, &QPushButton::clicked, dialog,
                     [dialog, ctx, custId, enabled, status] { changeStatus(dialog, ctx, custId, !enabled, status); });
    dialog->open(origin);
    return dialog;
}

void CustomerDetailsDialog::changeStatus(OverlayDialog *dialog, const AccountContext &ctx, const QString &custId,
                                         bool enable, QPointer<QAbstractButton> button)
{
    // A second press while the button's gate is shut returns here.
    if (button && !ButtonGate::press(button))
        return;
    // "1" asks for enable and "2" for disable.
    const QString action = enable ? QStringLiteral("1") : QStringLiteral("2");
    FormFields fields = {{QStringLiteral("userNum"), ctx.userNum},
                         {QStringLiteral("accNum"), ctx.accNum},
                         {QStringLiteral("token"), ctx.token}};
    // The two dialogs send the same fields in a different order.
    if (enable)
        fields << QPair<QString, QString>{QStringLiteral("custId_SID"), custId}
               << QPair<QString, QString>{QStringLiteral("action"), action};
    else
        fields << QPair<QString, QString>{QStringLiteral("action"), action}
               << QPair<QString, QString>{QStringLiteral("custId_SID"), custId};
    // udid always goes last, after the id and the action.
    fields.append({QStringLiteral("udid"), ApiClient::udid()});
    QPointer<OverlayDialog> guard(dialog);
    // The change is made on the server once accepted: the download that
    // mirrors it runs even if the user closes the dialog meanwhile.
    ApiClient::post(QStringLiteral("customers/enable_disable.php"), fields, QCoreApplication::instance(),
                    [guard, ctx, enable, button](const ApiReply &reply) {
                        // Null once the dialog is destroyed, so any toast then gets no anchor.
                        const QWidget *anchor = guard ? static_cast<QWidget *>(guard.data()) : nullptr;
                        // No reply at all, or an HTTP 200 reply without a boolean status, counts
                        // as the server not responding: the button reopens and a message is shown.
                        if (!reply.arrived() || (reply.isHttp200() && !reply.hasBool(QStringLiteral("status")))) {
                            ButtonGate::open(button);
                            DebugLog::error(reply.describeFailure());
                            Toast::error(anchor, QStringLiteral("Sorry, Server is not responding, Please try again later."));
                            return;
                        }
                        // Any other unsuccessful reply only reopens the button, with no message.
                        if (!reply.succeeded()) {
                            ButtonGate::open(button);
                            return;
                        }
                        // The button stays shut until the refresh ends; only then, and only if the
                        // dialog is still open, do the toast and the switch to the Customers
                        // section follow.
                        ReferenceRefresh::afterChange(ctx, [guard, ctx, enable, button] {
                            ButtonGate::open(button);
                            if (!stillOpen(guard))
                                return;
                            Toast::success(guard, enable ? QStringLiteral("User Enabled Successfully.")
                                                         : QStringLiteral("User Blocked Successfully."));
                            SideNaviGation::openSection(QStringLiteral("Customers"), ctx, guard);
                        });
                    });
}

void CustomerDetailsDialog::uploadLogo(OverlayDialog *dialog, const AccountContext &ctx, const QString &custId,
                                       const QString &imgData, const QUrl &oldLogo, QWidget *logo)
{
    // The image data is sent with the session fields and the customer id.
    FormFields fields = ApiClient::sessionFields(ctx);
    fields.append({QStringLiteral("custId_SID"), custId});
    fields.append({QStringLiteral("imgData"), imgData});
    QPointer<OverlayDialog> guard(dialog);
    QPointer<QWidget> picture(logo);
    ApiClient::post(QStringLiteral("customers/updateCustomerImg.php"), fields, QCoreApplication::instance(),
                    [guard, ctx, oldLogo, picture](const ApiReply &reply) {
                        // On failure the picture is handed back to PictureUpload::uploaded at once
                        // and nothing is refreshed.
                        if (!reply.succeeded()) {
                            PictureUpload::uploaded(picture);
                            DebugLog::write(QStringLiteral("IMG OK"));
                            return;
                        }
                        // replaced is given the old logo address before the refresh starts, and
                        // uploaded is called only after the refresh ends.
                        PictureUpload::replaced(oldLogo);
                        ReferenceRefresh::afterChange(ctx, [guard, picture] {
                            PictureUpload::uploaded(picture);
                            if (stillOpen(guard)) {
                                Toast::success(guard, QStringLiteral("Logo Updated Successfully."));
                                // A successful upload closes the dialog after its toast, if the
                                // dialog is still open.
                                guard->accept();
                            }
                            DebugLog::write(QStringLiteral("IMG OK"));
                        });
                    });
}
