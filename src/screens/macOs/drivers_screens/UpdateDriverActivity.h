#pragma once

#include "HttpClient.h"
#include "widgets/MainScreenFrame.h"

#include <QJsonObject>
#include <QPointer>

class DriverForm;
class OverlayDialog;
class ScreenLoader;

// "Edit Driver": one driver's name, e-mail, phone and vehicle number, from
// the record it was opened with. Pushed over the "Driver Details" dialog;
// a saved edit closes this page and that dialog, both by reference, and
// leaves the drivers home on top with its list as it was.
class UpdateDriverActivity : public MainScreenFrame
{
    Q_OBJECT
public:
    UpdateDriverActivity(const AccountContext &ctx, const QJsonObject &record, QPointer<OverlayDialog> detailsDialog,
                         QWidget *parent = nullptr);

    DriverForm *form() const { return m_form; }
    ScreenLoader *loader() const { return m_loader; }
    QString driverId() const { return m_driverId; }

private:
    void getDriverData(std::function<void()> done);
    void send(const FormFields &driverFields);
    void closeBoth();

    AccountContext m_ctx;
    QJsonObject m_record;
    QPointer<OverlayDialog> m_dialog;
    QString m_driverName, m_driverEmail, m_driverPhone, m_driverCarNo, m_driverId;
    DriverForm *m_form = nullptr;
    ScreenLoader *m_loader;
};
