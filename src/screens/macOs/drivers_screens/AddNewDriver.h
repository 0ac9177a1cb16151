#pragma once

#include "AccountContext.h"
#include "HttpClient.h"

#include <QWidget>

class DriverForm;

// The "New Driver" tab: creates a driver on the business server. It starts
// empty whenever the tab is built and lists nothing itself.
class AddNewDriver : public QWidget
{
    Q_OBJECT
public:
    AddNewDriver(const QString &accNum, const QString &userNum, const QString &token, QWidget *parent = nullptr);
    DriverForm *form() const { return m_form; }

private:
    void send(const FormFields &driverFields);

    AccountContext m_ctx;
    DriverForm *m_form;
};
