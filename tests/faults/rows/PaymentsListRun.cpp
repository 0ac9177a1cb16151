/*
 * Builds two runs for the payments dialog of an order, shared by the invoice and purchase rows.
 * One presses the Payment button while the list request is faulted and judges the dialog that
 * opens. The other posts a CASH payment of 5 after arming a one-time reset on the add script, then
 * judges what the dialog concludes from the list it reads next. Each check finds the dialog again
 * through the bench's navigator or a QPointer, and reads the bench's shown messages.
 */
#include "PaymentsListRun.h"

#include "Navigator.h"
#include "ValidatedField.h"
#include "widgets/PaymentsDialog.h"

#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

FaultRun paymentsListRun(FaultBench &b, QPushButton *pay)
{
    FaultBench *bench = &b;
    return FaultRun{
        .act = [pay] { QTest::mouseClick(pay, Qt::LeftButton); },
        .check =
            [bench](FaultKind kind) -> QString {
                // The dialog is looked up as the top dialog when the check runs. The act keeps no
                // pointer to it.
                auto *dialog = qobject_cast<PaymentsDialog *>(bench->nav.topDialog());
                if (!dialog)
                    return "the payments dialog must open whatever the list did";
                QTableWidget *table = dialog->table();
                // The odd byte sits at the start of the date, so the single row's column-2 cell
                // must begin with the replacement character.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(table->rowCount() == 1 && table->item(0, 2)->text().startsWith(QChar(0xFFFD)),
                                              "a list with one odd byte must still be shown");
                // Any other fault must open the dialog with no rows and no message at all.
                return FaultBench::expect(table->rowCount() == 0 && bench->messages().isEmpty(),
                                          "a failed list opens the dialog empty, without a message");
            },
        .utf8After = "\"date\":\"",
    };
}

FaultRun lostPaymentRun(FaultBench &b, PaymentsDialog *dialog, const QString &addScript, int alerts,
                        std::function<QString()> paid)
{
    FaultBench *bench = &b;
    // This is a QPointer so the check can tell whether the dialog closed: it reads as null once
    // the dialog is deleted.
    QPointer<PaymentsDialog> open(dialog);
    return FaultRun{
        .act =
            [bench, open, addScript] {
                // The add script's answer is cut once, while the row's own fault stays on the list
                // request that the dialog then reads.
                bench->server.setFault(addScript, {{"reset", "1"}, {"once", "1"}});
                open->amountField()->setText("5");
                QTest::mouseClick(open->findChild<QPushButton *>("kind_CASH"), Qt::LeftButton);
            },
        .check =
            [bench, open, alerts, paid](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                const QString total = paid();
                // The total must be exactly "5.00" under every fault. A second post would make it
                // "10.00", and none would leave it unchanged.
                if (total != "5.00")
                    return "the server took the payment once: " + total;
                // With an odd byte the list still decodes. The payment is found, the dialog
                // closes, only recordedText is shown, and the server has seen `alerts` chat
                // messages.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open && shown == QStringList{PaymentsDialog::recordedText}
                                                  && bench->server.chatMessages().size() == alerts,
                                              "found among the payments: said so, closed; shown: " + shown.join(" | "));
                // Still unknown: never "not recorded", and a press may try again.
                if (!open || open->isPosting() || !open->kindButtons().first()->isEnabled())
                    return "a payment that could not be looked for leaves the dialog open, ready";
                return FaultBench::expect(shown == QStringList{PaymentsDialog::uncheckedText}, "shown: " + shown.join(" | "));
            },
    };
}
