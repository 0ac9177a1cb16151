/*
 * Builds the add-device page: an empty DeviceForm shows at once, then the active shifts and
 * locations are read and handed to the form. Before the form gets them, both lists are written to
 * the debug log as compact JSON.
 */
#include "AddNewDevice.h"

#include "DebugLog.h"
#include "DeviceForm.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Wraps the rows in one JSON array so each list logs as a single compact line; no rows log as
// "[]".
QString listText(const QList<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
} // namespace

AddNewDevice::AddNewDevice(const AccountContext &ctx, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Add new device"), Page::Pushed, parent),
      m_form(new DeviceForm(ctx, DeviceForm::Mode::Add))
{
    setBody(m_form);
    // The page is the callback's context, so the choices reach the form only while this page
    // exists.
    DeviceChoices::read(ctx, this, [this](const DeviceChoices &choices) {
        DebugLog::write(QStringLiteral("allShifts: ") + listText(choices.shifts));
        DebugLog::write(QStringLiteral("allLocations: ") + listText(choices.locations));
        m_form->setChoices(choices);
    });
}
