/*
 * Builds the "New Driver" tab, a bold title over a scrolling DriverForm, and posts the form's
 * fields with the session fields to drivers/addNewDriver.php when it is submitted.
 */
#include "AddNewDriver.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "DriverForm.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

AddNewDriver::AddNewDriver(const QString &accNum, const QString &userNum, const QString &token, QWidget *parent)
    : QWidget(parent)
{
    m_ctx.accNum = accNum;
    m_ctx.userNum = userNum;
    m_ctx.token = token;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(QStringLiteral("Add New Driver"));
    heading->setObjectName(QStringLiteral("pageTitle"));
    QFont f = heading->font();
    f.setBold(true);
    // The title is half again the default point size.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    heading->setFont(f);
    heading->setContentsMargins(16, 12, 16, 4);
    column->addWidget(heading);
    // The form calls send() only once all four fields pass their checks.
    m_form = new DriverForm([this](const FormFields &driverFields) { send(driverFields); });
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_form);
    column->addWidget(scroll, 1);
}

void AddNewDriver::send(const FormFields &driverFields)
{
    // Session fields go first and the four driver fields follow, in the form's order.
    FormFields fields = ApiClient::sessionFields(m_ctx);
    fields.append(driverFields);
    ApiClient::post(QStringLiteral("drivers/addNewDriver.php"), fields, this, [this](const ApiReply &reply) {
        // ended() runs on every reply, failed or not, so the form never stays busy; on failure the
        // typed texts stay for another try.
        m_form->ended();
        if (!reply.succeeded())
            return;
        m_form->clear();
        BottomBar::show(this, QStringLiteral("New Driver Added Successfully"));
    });
}
