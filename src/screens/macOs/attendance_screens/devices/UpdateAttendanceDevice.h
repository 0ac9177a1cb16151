#pragma once

#include "DeviceChoices.h"
#include "widgets/MainScreenFrame.h"

#include <QJsonObject>

class DeviceForm;
class ScreenLoader;

// The edit-device page: the form shows, filled from the record, once the
// active shifts and locations have been read. It sends the number the form
// holds, which is how the server knows the device, and closes itself after a
// successful update.
class UpdateAttendanceDevice : public MainScreenFrame
{
    Q_OBJECT
public:
    UpdateAttendanceDevice(const QJsonObject &device, const AccountContext &ctx, QWidget *parent = nullptr);
    DeviceForm *form() const; // null while loading
    ScreenLoader *loader() const { return m_loader; }

private:
    AccountContext m_ctx;
    QJsonObject m_device;
    DeviceChoices m_choices;
    ScreenLoader *m_loader;
};
