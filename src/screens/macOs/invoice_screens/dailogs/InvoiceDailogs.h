#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// The "Payments" dialog of an invoice and the post of one payment.
class InvoiceDailogs
{
public:
    struct PaymentOutcome
    {
        bool recorded = false;
        bool known = true; // false: no answer tells whether it was recorded
        QString reason;    // why not, for the user
    };

    // Loads the payments, then opens the dialog over `place`; `closed` runs
    // when it closes (or when the screen went away first).
    static void openPayments(const QSize &windowSize, QWidget *place, const QString &amount, const QString &invID_SID,
                             const QString &accNum, const QString &userNum, const QString &userName,
                             const QString &token, std::function<void()> closed = {});

    // Posts one payment under the given transaction number; the callback is
    // bound to context.
    static void addPaymentDB(const QObject *context, const QString &invID_SID, const QString &accNum,
                             const QString &userNum, const QString &userName, const QString &token,
                             const QString &amount, const QString &type, const QString &transNum,
                             std::function<void(const PaymentOutcome &)> done);

private:
    // The chat alert of a payment; `kind` is the kind's label (or its code).
    static void announce(const QString &amount, const QString &userName, const QString &date,
                         const QString &invID_SID, const QString &kind);
};
