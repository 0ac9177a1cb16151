#pragma once

#include "widgets/MainScreenFrame.h"

#include <QJsonObject>

class VendorForm;

// "Update Vendor": the vendor form filled from the record, without the
// rail. It closes itself once the server took the change and the reference
// data have it.
class UpdateVendorData : public MainScreenFrame
{
    Q_OBJECT
public:
    UpdateVendorData(const QString &vendorID_SID, const QString &accNum, const QString &userNum, const QString &token,
                     const QJsonObject &record, QWidget *parent = nullptr);
    QString vendorID_SID() const { return m_vendorId; }
    VendorForm *form() const { return m_form; }

private:
    QString m_vendorId;
    VendorForm *m_form;
};
