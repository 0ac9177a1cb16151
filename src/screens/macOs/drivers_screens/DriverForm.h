#pragma once

#include "HttpClient.h"

#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;
class SubmitGate;
class ValidatedField;

// The four fields both driver forms share, top to bottom: "Driver Name",
// "Driver Email", "Driver Phone", "Car No". Each must not be empty, checked
// only on "Submit"; texts are sent as typed. While a request is on its way
// a progress indicator shows above "Submit", and a further press sends
// nothing.
class DriverForm : public QWidget
{
    Q_OBJECT
public:
    // Called with the four fields, in the order sent, once all are valid;
    // the form stays busy until ended() is called.
    using Send = std::function<void(const FormFields &driverFields)>;

    explicit DriverForm(Send send, QWidget *parent = nullptr);
    ~DriverForm() override;

    void setValues(const QString &name, const QString &email, const QString &phone, const QString &carNo);
    void clear();
    void ended();
    bool busy() const;

    QList<ValidatedField *> fields() const { return m_fields; }
    QPushButton *submitButton() const { return m_submit; }

private:
    void submit();

    Send m_send;
    QList<ValidatedField *> m_fields;
    QPushButton *m_submit;
    std::unique_ptr<SubmitGate> m_gate;
};
