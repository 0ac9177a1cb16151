#pragma once

#include "widgets/PaymentsDialog.h"

#include <QSize>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// "Po Payments": what the business pays on a purchase order. Holds nothing;
// make one for each use.
class PurchaseDailogs
{
public:
    // Fetches the order's payments, then opens the dialog over `place` with
    // `amount` offered; `closed` runs when it closes (or at once when
    // `place` went away before the payments came).
    void openPaymentsPox(const QSize &windowSize, QWidget *place, const QString &amount, const QString &idpo_SID,
                         const QString &accNum, const QString &userNum, const QString &token,
                         std::function<void()> closed = {});

    // Posts one payment (the amount with two decimals, the kind's code)
    // under the given transaction number; `done` hears true when the server
    // took it. The answer is awaited on `context`'s lifetime.
    void addPaymentDB(const QObject *context, const QString &idpo_SID, const QString &accNum, const QString &userNum,
                      const QString &token, const QString &amount, const QString &type, const QString &transNum,
                      std::function<void(bool)> done);

private:
    // The same post, telling a refusal from an answer that was lost.
    void post(const QObject *context, const QString &idpo_SID, const QString &accNum, const QString &userNum,
              const QString &token, const QString &amount, const QString &type, const QString &transNum,
              std::function<void(const PaymentsDialog::Outcome &)> done);
};
