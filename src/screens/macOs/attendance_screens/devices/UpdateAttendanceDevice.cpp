/*
 * Wraps the edit form in a ScreenLoader. Its load step reads the account's DeviceChoices into
 * m_choices, then its build step makes an edit-mode DeviceForm from the stored record using those
 * choices.
 */
#include "UpdateAttendanceDevice.h"

#include "DeviceForm.h"
#include "ScreenLoader.h"

UpdateAttendanceDevice::UpdateAttendanceDevice(const QJsonObject &device, const AccountContext &ctx, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Edit Device"), Page::Pushed, parent), m_ctx(ctx), m_device(device)
{
    m_loader = new ScreenLoader(
        [this](ScreenLoader::Done done) {
            DeviceChoices::read(m_ctx, this, [this, done](const DeviceChoices &choices) {
                m_choices = choices;
                // done() is called only after m_choices is set, so the builder always finds the
                // choices.
                done();
            });
        },
        [this] {
            auto *form = new DeviceForm(m_ctx, DeviceForm::Mode::Edit, m_device);
            form->setChoices(m_choices);
            return form;
        });
    setBody(m_loader);
}

DeviceForm *UpdateAttendanceDevice::form() const
{
    // Also null if the loader's content is not a DeviceForm.
    return m_loader->isLoading() ? nullptr : qobject_cast<DeviceForm *>(m_loader->content());
}
