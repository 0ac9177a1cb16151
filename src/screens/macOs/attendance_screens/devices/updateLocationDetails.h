#pragma once

#include "LocationFields.h"
#include "widgets/MainScreenFrame.h"

#include <QJsonObject>

class QPushButton;
class ScreenLoader;

// The edit page of a location. The server has no update for locations yet:
// the page checks its fields and says so, sending nothing.
class updateLocationDetails : public MainScreenFrame
{
    Q_OBJECT
public:
    updateLocationDetails(const AccountContext &ctx, const QJsonObject &location, QWidget *parent = nullptr);

    void submit();
    LocationFields *fields() const { return m_fields; }
    QPushButton *updateButton() const { return m_button; }
    ScreenLoader *loader() const { return m_loader; }

private:
    void readData();
    QWidget *buildForm();

    QJsonObject m_location;
    LocationFields::Values m_values;
    ScreenLoader *m_loader;
    LocationFields *m_fields = nullptr;
    QPushButton *m_button = nullptr;
};
