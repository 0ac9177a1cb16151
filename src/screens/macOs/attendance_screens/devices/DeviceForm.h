#pragma once

#include "AccountContext.h"
#include "DeviceChoices.h"

#include <QJsonObject>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class ValidatedField;

// The fields of a device, shared by the add and the edit page: name, e-mail,
// number, default shift, location and whether the location is required. A
// location and a shift must be chosen, ticked or not. The edit form starts
// from its record and keeps the record's shift or location when that is no
// longer among the active ones, until another is chosen.
class DeviceForm : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    DeviceForm(const AccountContext &ctx, Mode mode, const QJsonObject &record = {}, QWidget *parent = nullptr);

    void setChoices(const DeviceChoices &choices);
    void submit();

    ValidatedField *nameField() const { return m_name; }
    ValidatedField *emailField() const { return m_email; }
    ValidatedField *numberField() const { return m_number; }
    QComboBox *shiftSelector() const { return m_shift; }
    QComboBox *locationSelector() const { return m_location; }
    QCheckBox *requiredBox() const { return m_required; }
    QPushButton *submitButton() const { return m_button; }
    QString chosenShift() const { return m_chosenShift; }
    QString chosenLocation() const { return m_chosenLocation; }

private:
    QComboBox *selector(const QString &hint, const QString &objectName, QString *chosen);
    static void fill(QComboBox *box, const QList<QJsonObject> &rows, const QString &idKey, const QString &nameKey,
                     const QString &chosen);

    AccountContext m_ctx;
    Mode m_mode;
    QString m_deviceName, m_deviceEmail, m_deviceNum, m_locationReq;
    QString m_chosenShift, m_chosenLocation; // empty: none chosen
    ValidatedField *m_name, *m_email, *m_number;
    QComboBox *m_shift, *m_location;
    QCheckBox *m_required;
    QPushButton *m_button;
};
