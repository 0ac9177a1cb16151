/*
 * Lists the given drivers, each with a photo, a name, a car number and a check box, and posts one
 * assignment for the invoice when a box is tapped. A tap runs choose(). It locks out further taps
 * through m_busy, shows the progress indicator, emits driverChosen and posts the choice with the
 * account's credentials. A 200 reply closes the dialog and shows a coloured bar on the page
 * beneath with the server's DriverStatus outcome. It emits assigned only when that status is true.
 */
#include "AssignDriverDialog.h"
#include "LongText.h"
#include "PictureAddress.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "NetworkImage.h"
#include "ProgressIndicator.h"
#include "BottomBar.h"
#include "Theme.h"

#include <QVBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>

AssignDriverDialog::AssignDriverDialog(const QJsonArray &drivers, const QString &currentDriverId,
                                       const AccountContext &context, const QString &invId, QWidget *parent)
    : OverlayDialog(parent), m_context(context), m_invId(invId)
{
    setDismissOnTapOutside(true);
    auto *title = new QLabel(QStringLiteral("Assign Driver"), panel());
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    body()->addWidget(title);
    auto *list = new QWidget;
    auto *col = new QVBoxLayout(list);
    for (const QJsonValue &v : drivers) {
        const QJsonObject d = v.toObject();
        const QString id = JsonText::of(d, QStringLiteral("driver_ID"));
        auto *row = new QHBoxLayout;
        auto *photo = new NetworkImage(list);
        photo->setCircle(true);
        photo->setFixedSize(40, 40);
        photo->setUrl(PictureAddress::inFolder(QStringLiteral("DRIVER/"), JsonText::of(d, QStringLiteral("driverImg"))));
        row->addWidget(photo);
        // Name over car number, each ending with "…" in the list's width.
        auto *who = new QVBoxLayout;
        who->setSpacing(0);
        who->addWidget(new ElidingLabel(JsonText::of(d, QStringLiteral("driverName")), list));
        who->addWidget(new ElidingLabel(JsonText::of(d, QStringLiteral("driverCarNo")), list));
        row->addLayout(who, 1);
        auto *box = new QCheckBox(list);
        // The object name is "driver_" plus the driver's id, so each box can be told apart by its
        // driver.
        box->setObjectName(QStringLiteral("driver_") + id);
        // Only the driver that was current when the dialog opened starts ticked.
        box->setChecked(id == currentDriverId);
        // Any tap assigns, the ticked driver included; the server's answer
        // decides what the box shows after the next load.
        connect(box, &QCheckBox::clicked, this, [this, box, id, currentDriverId] {
            // This undoes the toggle the click just made, so the box keeps its opening state until
            // a reload builds a new list.
            box->setChecked(id == currentDriverId);
            choose(id);
        });
        row->addWidget(box);
        col->addLayout(row);
        m_boxes << box;
    }
    auto *scroll = new QScrollArea(panel());
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->setMinimumWidth(360);
    body()->addWidget(scroll);
    m_progress = new ProgressIndicator(panel());
    m_progress->hide();
    body()->addWidget(m_progress, 0, Qt::AlignCenter);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    body()->addWidget(cancel, 0, Qt::AlignRight);
}

void AssignDriverDialog::choose(const QString &driverId)
{
    // m_busy is cleared only in the 200 branch of the reply, just before the dialog closes.
    if (m_busy)
        return; // one assignment at a time
    m_busy = true;
    m_progress->show();
    // This is emitted before the post, so listeners learn the choice before any answer arrives and
    // whatever that answer is.
    emit driverChosen(driverId);
    const FormFields fields = {{QStringLiteral("udid"), ApiClient::udid()},
                               {QStringLiteral("userNum"), m_context.userNum},
                               {QStringLiteral("token"), m_context.token},
                               {QStringLiteral("invID_SID"), m_invId},
                               {QStringLiteral("accNum"), m_context.accNum},
                               {QStringLiteral("driver_ID"), driverId}};
    ApiClient::post(QStringLiteral("invoices/assignDriver.php"), fields, this, [this](const ApiReply &r) {
        if (!r.isHttp200()) {
            if (!r.arrived())
                DebugLog::error(QStringLiteral(" ") + r.describeFailure());
            return; // stays open; Cancel still closes it
        }
        // DriverStatus decides success only once the HTTP status is 200.
        const bool ok = r.boolTrue(QStringLiteral("DriverStatus"));
        // The parent is taken before accept() so that the bar hangs on the page beneath and not on
        // the dialog being closed.
        const QWidget *anchor = parentWidget();
        m_busy = false;
        accept();
        if (BottomBar *bar = BottomBar::show(anchor, ok ? QStringLiteral("Driver Assigned Successfully")
                                                        : QStringLiteral("Error Assigning Driver")))
            bar->setGround(ok ? Theme::success : Theme::danger);
        // assigned comes after the dialog has closed and only on a true DriverStatus, so a failed
        // assignment never reaches the opener.
        if (ok)
            emit assigned();
    });
}
