/*
 * Records a payment against an invoice. An amount field and one button per payment kind sit above
 * a read-only table of the rows passed in. A kind button calls pay, which checks the field,
 * normalises the amount through checkAmount, picks or reuses a transaction number and posts it
 * through InvoiceDailogs::addPaymentDB. While that call is out, setPosting keeps every kind button
 * disabled and pay itself refuses to run. A recorded payment accepts the dialog; any other outcome
 * leaves it open with the reason in the bottom bar, and CANCEL rejects it.
 */
#include "screens/macOs/invoice_screens/dailogs/PaymentsDialog.h"

#include "BottomBar.h"
#include "screens/macOs/invoice_screens/dailogs/InvoiceDailogs.h"
#include "MoneyText.h"
#include "NumberText.h"
#include "PaymentKinds.h"
#include "TimeText.h"
#include "ValidatedField.h"
#include "widgets/GlyphIcon.h"

#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>

// Text that does not parse as a finite number returns a message, as does any value of zero or
// below, and in both cases twoDecimals is left untouched; only an accepted value writes it, from
// MoneyText::twoDecimals.
QString PaymentsDialog::checkAmount(const QString &text, QString *twoDecimals)
{
    const auto value = NumberText::parseFinite(text.trimmed());
    if (!value)
        return QStringLiteral("Please enter the amount as a number");
    if (*value <= 0)
        return QStringLiteral("Please Enter min 1");
    *twoDecimals = MoneyText::twoDecimals(*value);
    return {};
}

PaymentsDialog::PaymentsDialog(const Setup &setup, const QList<Row> &rows, QWidget *parent)
    : OverlayDialog(parent), m_setup(setup)
{
    setDismissOnTapOutside(true);
    auto *title = new QLabel(QStringLiteral("Payments"), panel());
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    body()->addWidget(title);
    auto *content = new QWidget(panel());
    // The content is at least 640 by 320; a 1200 by 800 window gives 840 by 400.
    content->setMinimumSize(qMax(640, setup.windowSize.width() * 7 / 10), qMax(320, setup.windowSize.height() / 2));
    auto *col = new QVBoxLayout(content);
    auto *upper = new QHBoxLayout;
    m_amount = new ValidatedField(QStringLiteral("Amount"), content);
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->edit()->addAction(GlyphIcon::icon(0xF0D6, QColor(0x2e, 0x7d, 0x32)), QLineEdit::LeadingPosition); // money-bill
    m_amount->setText(setup.amount);
    m_amount->edit()->setPlaceholderText(QStringLiteral("Enter the amount"));
    m_amount->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Only the empty case is flagged here, next to the field; whether the text is a positive
    // number is left to checkAmount when a kind is pressed.
    m_amount->setValidator([](const QString &t) {
        return t.isEmpty() ? QStringLiteral("Please enter the amount") : QString();
    });
    upper->addWidget(m_amount, 1);
    auto *kinds = new QHBoxLayout;
    for (const PaymentKinds::Kind &k : PaymentKinds::all()) {
        auto *b = new QPushButton(k.button, content);
        b->setObjectName(QStringLiteral("kind_") + k.button);
        // The code is captured by value, so each button posts its own kind.
        connect(b, &QPushButton::clicked, this, [this, code = k.code] { pay(code); });
        kinds->addWidget(b);
        m_kindButtons << b;
    }
    upper->addLayout(kinds, 2);
    col->addLayout(upper, 1);
    auto *rule = new QFrame(content);
    rule->setFrameShape(QFrame::HLine);
    col->addWidget(rule);
    col->addWidget(new QLabel(QStringLiteral("Transactions"), content));
    auto *table = new QTableWidget(int(rows.size()), 5, content);
    table->setObjectName(QStringLiteral("paymentsTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("Transaction No"), QStringLiteral("Type"), QStringLiteral("Date"),
                                      QStringLiteral("Amount"), QStringLiteral("Del")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are shown as given and in the order given, with no sorting or reformatting.
    for (int i = 0; i < rows.size(); ++i) {
        table->setItem(i, 0, new QTableWidgetItem(rows[i].transNum));
        table->setItem(i, 1, new QTableWidgetItem(rows[i].type));
        table->setItem(i, 2, new QTableWidgetItem(rows[i].date));
        table->setItem(i, 3, new QTableWidgetItem(rows[i].amount));
        auto *del = new QToolButton(table);
        del->setIcon(GlyphIcon::icon(0xF1F8, QColor(0xc6, 0x28, 0x28))); // trash
        del->setEnabled(false); // payments are not deleted from here
        table->setCellWidget(i, 4, del);
    }
    col->addWidget(table, 1);
    body()->addWidget(content);
    auto *cancel = new QPushButton(QStringLiteral("CANCEL"), panel());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setStyleSheet(QStringLiteral("background: #c62828; color: white;"));
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    body()->addWidget(cancel, 0, Qt::AlignRight);
}

// Turning posting on greys out every kind button; pay also checks m_posting, so a press that
// arrives before the buttons repaint still posts nothing.
void PaymentsDialog::setPosting(bool on)
{
    m_posting = on;
    for (QPushButton *b : std::as_const(m_kindButtons))
        b->setEnabled(!on);
}

void PaymentsDialog::pay(const QString &code)
{
    if (m_posting)
        return;
    // validateAll shows the empty-field message on the field itself, while checkAmount's messages
    // go to the bottom bar.
    if (!validateAll({m_amount}))
        return;
    QString amount;
    const QString problem = checkAmount(m_amount->text(), &amount);
    if (!problem.isEmpty()) {
        BottomBar::show(this, problem);
        return;
    }
    // The key ties the transaction number to this amount and kind. Pressing the same kind again
    // with the same amount after an unrecorded attempt reuses m_pendingTransNum, while changing
    // either one draws a fresh number.
    const QString key = amount + QLatin1Char('|') + code;
    if (key != m_pendingKey) {
        m_pendingKey = key;
        m_pendingTransNum = TransactionNumber::next();
    }
    setPosting(true);
    InvoiceDailogs::addPaymentDB(this, m_setup.invId, m_setup.accNum, m_setup.userNum, m_setup.userName,
                                 m_setup.token, amount, code, m_pendingTransNum,
                                 [this](const InvoiceDailogs::PaymentOutcome &outcome) {
                                     // Posting is cleared before the outcome is handled, so after
                                     // a failure the buttons are live again for a retry.
                                     setPosting(false);
                                     // On failure m_pendingKey stays set, so a retry with the same
                                     // amount and kind goes out under the same number.
                                     if (outcome.recorded) {
                                         accept();
                                         return;
                                     }
                                     BottomBar::show(this, QStringLiteral("Payment not recorded: ") + outcome.reason);
                                 });
}
