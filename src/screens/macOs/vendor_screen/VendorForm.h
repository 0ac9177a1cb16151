#pragma once

#include "AccountContext.h"
#include "HttpClient.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <memory>

class QPushButton;
class SubmitGate;
class ValidatedField;

// The fourteen fields of a vendor, shared by the add and the edit form, and
// their post. Only "Producer Name" is checked, and only when the button is
// pressed. The licence expiry comes from the date picker alone (typing in
// its field sends nothing); the contact number goes last, after the master
// data. A field whose key the record lacks, or holds as null, starts empty.
// After the server took the post the reference data are downloaded, then
// saved() is emitted; any other outcome keeps the form as the user left it.
class VendorForm : public QWidget
{
    Q_OBJECT
public:
    // An empty vendor id makes the add form; any other the edit form of that vendor.
    VendorForm(const AccountContext &session, const QString &vendorID_SID, QWidget *parent = nullptr);
    ~VendorForm() override;

    // The edit form's start: the record's fields and its expiry as stored.
    void fill(const QJsonObject &record);

    ValidatedField *field(const QString &key) const;
    QList<ValidatedField *> fields() const { return m_fields; }
    QPushButton *submitButton() const { return m_submit; }
    QWidget *progress() const { return m_progress; }
    QDateTime licExpiry() const { return m_licExpiry; }
    QString expiryToSend() const { return m_expiryText; }
    // Takes a picked date as the date picker hands it.
    void pickExpiry(const QDate &date);

    void submit();

    // The expiry as the server takes it: local "yyyy-MM-dd HH:mm:ss.SSS", and
    // three digits more for the microseconds when there are any.
    static QString expiryText(const QDateTime &local, int microsecondsInMillisecond = 0);

signals:
    void saved();

private:
    bool isEdit() const { return !m_vendorId.isEmpty(); }

    AccountContext m_session;
    QString m_vendorId;
    QList<ValidatedField *> m_fields;
    QDateTime m_licExpiry;
    QString m_expiryText;
    QWidget *m_progress;
    QPushButton *m_submit;
    std::unique_ptr<SubmitGate> m_gate;
};
