#pragma once

#include "OverlayDialog.h"

#include <QList>
#include <QSize>

class QPushButton;
class ValidatedField;

// "Payments": the invoice's recorded payments and one button per kind that
// records a new one.
class PaymentsDialog : public OverlayDialog
{
    Q_OBJECT
public:
    struct Row
    {
        QString transNum, type, date, amount;
    };
    struct Setup
    {
        QSize windowSize;
        QString amount, invId, accNum, userNum, userName, token;
    };

    PaymentsDialog(const Setup &setup, const QList<Row> &rows, QWidget *parent = nullptr);

    ValidatedField *amountField() const { return m_amount; }
    bool isPosting() const { return m_posting; }
    // Amount text checked before anything is posted: the message for the
    // user, or empty when it may go (with `twoDecimals` set).
    static QString checkAmount(const QString &text, QString *twoDecimals);

private:
    void pay(const QString &code);
    void setPosting(bool on);

    Setup m_setup;
    ValidatedField *m_amount;
    QList<QPushButton *> m_kindButtons;
    bool m_posting = false;
    // A payment the server may or may not have recorded is sent again under
    // the same number, so it is never counted twice.
    QString m_pendingKey, m_pendingTransNum;
};
