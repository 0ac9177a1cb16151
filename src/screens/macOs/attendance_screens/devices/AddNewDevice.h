#pragma once

#include "widgets/MainScreenFrame.h"

class DeviceForm;

// The add-device page. The form shows at once; its shift and location
// selectors fill when the active ones have been read. It stays open after
// each device added, for the next.
class AddNewDevice : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit AddNewDevice(const AccountContext &ctx, QWidget *parent = nullptr);
    DeviceForm *form() const { return m_form; }

private:
    DeviceForm *m_form;
};
