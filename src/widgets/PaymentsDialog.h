#pragma once

#include "ApiReply.h"
#include "OverlayDialog.h"

#include <QList>
#include <QSize>
#include <functional>
#include <optional>

class QPushButton;
class QTableWidget;
class ValidatedField;

// The payments dialog of an invoice and of a purchase order: the payments
// recorded so far, an amount (the balance offered) and one button per
// payment kind, from the one table of kinds. A kind button posts the amount
// with exactly two decimals; while that post is on its way every kind button
// is disabled, so a double press never pays twice. One intent is one
// transaction number: a post whose outcome is unknown (its answer lost) is
// followed by a reading of the order's payments that tells whether it was
// recorded, and the user is told; until that is known, every further press
// sends that same number again, which the server never counts twice. A
// recorded payment closes the dialog; one that is not keeps it open with the
// amount as typed.
class PaymentsDialog : public OverlayDialog
{
    Q_OBJECT
public:
    struct Row
    {
        QString transNum, type, date, amount; // type: the kind's label
    };
    struct Outcome
    {
        enum Kind { Recorded, Refused, Unknown };
        Kind kind = Unknown;
        QString message; // for the bar when it was refused; empty for none
    };
    // Posts one payment: the amount with two decimals, the kind's code and
    // the transaction number; `done` tells what became of it.
    using Post = std::function<void(const QString &amount, const QString &code, const QString &transNum,
                                    std::function<void(const Outcome &)> done)>;
    // Reads the order's payments again: whether one holds `transNum`;
    // nothing when they could not be read.
    using Find = std::function<void(const QString &transNum, std::function<void(std::optional<bool> found)> done)>;
    struct Setup
    {
        QString title;
        QSize windowSize;
        QString amount; // offered
        QList<Row> rows;
        Post post;
        Find find;
        // What the bar says to an amount that is no number; nothing when empty.
        QString notANumberMessage;
    };

    // What the bar says while and after a payment of unknown outcome is looked for.
    static inline const QString checkingText = QStringLiteral("Checking whether the payment was recorded...");
    static inline const QString recordedText = QStringLiteral("The payment was recorded.");
    static inline const QString notRecordedText = QStringLiteral("The payment was not recorded.");
    static inline const QString uncheckedText =
        QStringLiteral("The payment could not be checked. Pressing again will not pay twice.");

    // Whether the rows of a payments reply hold `transNum`; nothing when
    // the reply holds no list of payments.
    static std::optional<bool> holds(const ApiReply &reply, const QString &transNum);

    explicit PaymentsDialog(Setup setup, QWidget *parent = nullptr);

    // The rows of a payments reply (`accData`), in its order. Reading stops
    // at a row whose transaction number, date or amount is not a text; the
    // rows before it stay and the reason goes to the debug log.
    static QList<Row> rowsOf(const ApiReply &reply);

    struct AmountCheck
    {
        QString amount;  // two decimals; empty when nothing may be posted
        QString message; // for the bar; empty for none
    };
    // The amount text read as an exact decimal: above 0 it is posted.
    static AmountCheck checkAmount(const QString &text, const QString &notANumberMessage);

    ValidatedField *amountField() const { return m_amount; }
    QList<QPushButton *> kindButtons() const { return m_kindButtons; }
    QTableWidget *table() const { return m_table; }
    bool isPosting() const { return m_posting; }

private:
    void pay(const QString &code);
    void setPosting(bool on);
    void answered(const Outcome &outcome);
    void findOut();

    Setup m_setup;
    ValidatedField *m_amount;
    QTableWidget *m_table;
    QList<QPushButton *> m_kindButtons;
    bool m_posting = false;
    QString m_pendingKey, m_pendingTransNum;
    bool m_unknown = false; // the pending number may have been recorded
};
