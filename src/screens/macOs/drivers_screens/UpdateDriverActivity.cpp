/*
 * Shows one driver's details in a DriverForm for editing and posts the changes to
 * drivers/updateDriverDetails.php. The ScreenLoader first runs getDriverData(), which copies the
 * record's fields into members, then builds the form filled from them. A successful save closes
 * the details dialog, pops this page when it is on top and shows a message.
 */
#include "UpdateDriverActivity.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "DriverForm.h"
#include "JsonText.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"

#include <QJsonDocument>
#include <QScrollArea>

UpdateDriverActivity::UpdateDriverActivity(const AccountContext &ctx, const QJsonObject &record,
                                           QPointer<OverlayDialog> detailsDialog, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Edit Driver"), Page::Pushed, parent), m_ctx(ctx), m_record(record),
      m_dialog(std::move(detailsDialog))
{
    // The load step must fill the m_driver fields before the build step reads them into the form.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getDriverData(done); },
                                [this]() -> QWidget * {
                                    // Each build makes a new form, and send() and its reply use
                                    // whichever one m_form holds.
                                    m_form = new DriverForm([this](const FormFields &f) { send(f); });
                                    m_form->setValues(m_driverName, m_driverEmail, m_driverPhone, m_driverCarNo);
                                    auto *scroll = new QScrollArea;
                                    scroll->setWidgetResizable(true);
                                    scroll->setFrameShape(QFrame::NoFrame);
                                    scroll->setWidget(m_form);
                                    return scroll;
                                });
    setBody(m_loader);
}

void UpdateDriverActivity::getDriverData(std::function<void()> done)
{
    // The whole record is written to the debug log.
    DebugLog::write(QStringLiteral("Driver Data: ") + QString::fromUtf8(QJsonDocument(m_record).toJson(QJsonDocument::Compact)));
    m_driverName = JsonText::forField(m_record, QStringLiteral("driverName"));
    m_driverPhone = JsonText::forField(m_record, QStringLiteral("driverPhone"));
    m_driverEmail = JsonText::forField(m_record, QStringLiteral("driverEmail"));
    m_driverCarNo = JsonText::forField(m_record, QStringLiteral("driverCarNo"));
    // The id is not in the form; send() appends it to every request.
    m_driverId = JsonText::forField(m_record, QStringLiteral("driver_ID"));
    // All data comes from the record already held, so loading finishes at once.
    done();
}

void UpdateDriverActivity::send(const FormFields &driverFields)
{
    // Session fields first, then the four form fields, then driver_ID.
    FormFields fields = ApiClient::sessionFields(m_ctx);
    fields.append(driverFields);
    fields.append({QStringLiteral("driver_ID"), m_driverId});
    ApiClient::post(QStringLiteral("drivers/updateDriverDetails.php"), fields, this, [this](const ApiReply &reply) {
        // ended() runs on every reply; on failure the page stays with the edited texts.
        m_form->ended();
        if (reply.succeeded())
            closeBoth();
    });
}

void UpdateDriverActivity::closeBoth()
{
    // Found before anything is popped, while this page is still under the Navigator.
    Navigator *nav = Navigator::of(this);
    if (m_dialog)
        m_dialog->reject();
    // Pops only when this page is on top, so another page is never taken off.
    if (nav && nav->current() == this)
        nav->pop();
    // The message goes on the Navigator when there is one, since this page has just been popped.
    BottomBar::show(nav ? static_cast<QWidget *>(nav) : this,
                    QStringLiteral("Driver Updated Successfully,, kindly refresh the page to see changes"));
}
