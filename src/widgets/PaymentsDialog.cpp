/*
 * Reads payment lists from server replies and runs the dialog that posts a payment of a chosen
 * kind. Each press of a kind button checks the amount, reuses or draws a transaction number, and
 * hands the post to the setup's callback. The answer closes the dialog, shows a refusal, or, when
 * the outcome is unknown, asks the setup's find callback whether that number was recorded.
 * m_pendingKey, m_pendingTransNum and m_unknown together make a retry send the same number as the
 * attempt whose fate is still open.
 */
#include "PaymentsDialog.h"
#include "RecordText.h"

#include "BottomBar.h"
#include "Decimal.h"
#include "DebugLog.h"
#include "GlyphIcon.h"
#include "JsonText.h"
#include "PaymentKinds.h"
#include "TimeText.h"
#include "ValidatedField.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

QList<PaymentsDialog::Row> PaymentsDialog::rowsOf(const ApiReply &reply)
{
    QList<Row> rows;
    if (!reply.succeeded()) {
        DebugLog::error(QStringLiteral(" ") + reply.describeFailure());
        return rows;
    }
    const QJsonValue list = reply.json.value(QStringLiteral("accData"));
    if (!list.isArray()) {
        DebugLog::error(QStringLiteral(" accData is not a list"));
        return rows;
    }
    for (const QJsonValue &v : list.toArray()) {
        const QJsonObject p = v.toObject();
        // Only these three keys must be text. The first row that fails stops the read: rows before
        // it are kept, and it and the rest are dropped.
        for (const char *key : {"TransNum", "date", "amount"})
            if (!JsonText::isText(p, QLatin1String(key))) {
                DebugLog::error(QStringLiteral(" payment row: ") + QLatin1String(key) + QStringLiteral(" is not a text"));
                return rows;
            }
        rows << Row{JsonText::of(p, QStringLiteral("TransNum")),
                    PaymentKinds::label(JsonText::of(p, QStringLiteral("type"))), JsonText::of(p, QStringLiteral("date")),
                    JsonText::of(p, QStringLiteral("amount"))};
    }
    return rows;
}

// There are three answers. nullopt means a failed reply or no list, so nothing can be told. true
// means some entry's TransNum equals the number as a JSON string. false means none does. A
// TransNum sent as a JSON number never matches.
std::optional<bool> PaymentsDialog::holds(const ApiReply &reply, const QString &transNum)
{
    const QJsonValue list = reply.json.value(QStringLiteral("accData"));
    if (!reply.succeeded() || !list.isArray()) {
        DebugLog::error(QStringLiteral(" ") + (reply.succeeded() ? QStringLiteral("accData is not a list")
                                                                 : reply.describeFailure()));
        return std::nullopt;
    }
    for (const QJsonValue &v : list.toArray())
        if (v.toObject().value(QStringLiteral("TransNum")) == QJsonValue(transNum))
            return true;
    return false;
}

PaymentsDialog::AmountCheck PaymentsDialog::checkAmount(const QString &text, const QString &notANumberMessage)
{
    const auto value = Decimal::parse(text);
    if (!value)
        return {{}, notANumberMessage};
    // Zero and negatives get their own message: "0" parses but is refused as below the minimum,
    // while "abc" gets the setup's message. An empty amount in the result marks failure.
    if (*value <= Decimal())
        return {{}, QStringLiteral("Please Enter min 1")};
    return {value->money(), {}};
}

PaymentsDialog::PaymentsDialog(Setup setup, QWidget *parent) : OverlayDialog(parent), m_setup(std::move(setup))
{
    setDismissOnTapOutside(true);
    auto *title = new QLabel(m_setup.title, panel());
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    body()->addWidget(title);
    auto *content = new QWidget(panel());
    content->setObjectName(QStringLiteral("paymentsContent"));
    // At least 640 by 320, otherwise seven tenths of the window's width and half its height: a
    // 1200 by 800 window gives 840 by 400.
    content->setFixedSize(qMax(640, m_setup.windowSize.width() * 7 / 10), qMax(320, m_setup.windowSize.height() / 2));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    // Two halves of the box, whatever each holds: the amount and the kinds
    // above, the transactions below.
    auto *upperHalf = new QWidget(content);
    upperHalf->setObjectName(QStringLiteral("upperHalf"));
    auto *lowerHalf = new QWidget(content);
    lowerHalf->setObjectName(QStringLiteral("lowerHalf"));
    for (QWidget *half : {upperHalf, lowerHalf}) {
        // An ignored vertical policy with equal stretch gives each half exactly half the height,
        // whatever its contents ask for.
        half->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        col->addWidget(half, 1);
    }
    auto *upper = new QHBoxLayout(upperHalf);
    m_amount = new ValidatedField(QString(), upperHalf);
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->edit()->addAction(GlyphIcon::icon(0xF0D6, QColor(0x2e, 0x7d, 0x32)), QLineEdit::LeadingPosition); // money-bill
    m_amount->setText(m_setup.amount);
    m_amount->edit()->setPlaceholderText(QStringLiteral("Enter the amount"));
    m_amount->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setValidator([](const QString &t) {
        return t.isEmpty() ? QStringLiteral("Please enter the amount") : QString();
    });
    upper->addWidget(m_amount, 1, Qt::AlignVCenter);
    auto *kinds = new QHBoxLayout;
    kinds->addStretch(1);
    for (const PaymentKinds::Kind &k : PaymentKinds::all()) {
        auto *b = new QPushButton(RecordText::onButton(k.button), upperHalf);
        b->setObjectName(QStringLiteral("kind_") + k.button);
        // Each button carries its kind code, by value, into pay.
        connect(b, &QPushButton::clicked, this, [this, code = k.code] { pay(code); });
        kinds->addWidget(b);
        kinds->addStretch(1);
        m_kindButtons << b;
    }
    upper->addLayout(kinds, 2);
    auto *lower = new QVBoxLayout(lowerHalf);
    lower->setContentsMargins(0, 0, 0, 0);
    auto *rule = new QFrame(lowerHalf);
    rule->setFrameShape(QFrame::HLine);
    lower->addWidget(rule);
    lower->addWidget(new QLabel(QStringLiteral("Transactions"), lowerHalf));
    const QList<Row> &rows = m_setup.rows;
    m_table = new QTableWidget(int(rows.size()), 5, lowerHalf);
    m_table->setObjectName(QStringLiteral("paymentsTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Transaction No"), QStringLiteral("Type"), QStringLiteral("Date"),
                                        QStringLiteral("Amount"), QStringLiteral("Del")});
    // On the heads themselves: a font set on the header gives way to the
    // dialog's style sheet.
    QFont bold = m_table->horizontalHeader()->font();
    bold.setBold(true);
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->horizontalHeaderItem(c)->setFont(bold);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < rows.size(); ++i) {
        m_table->setItem(i, 0, new QTableWidgetItem(rows[i].transNum));
        m_table->setItem(i, 1, new QTableWidgetItem(rows[i].type));
        m_table->setItem(i, 2, new QTableWidgetItem(rows[i].date));
        m_table->setItem(i, 3, new QTableWidgetItem(rows[i].amount));
        auto *del = new QToolButton(m_table);
        del->setIcon(GlyphIcon::icon(0xF1F8, QColor(0xc6, 0x28, 0x28))); // trash
        del->setEnabled(false); // payments are not deleted from here
        m_table->setCellWidget(i, 4, del);
    }
    lower->addWidget(m_table, 1);
    body()->addWidget(content);
    auto *cancel = new QPushButton(QStringLiteral("CANCEL"), panel());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setStyleSheet(QStringLiteral("background: #c62828; color: white;"));
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    body()->addWidget(cancel, 0, Qt::AlignRight);
}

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
    // The field's own validator only catches an empty amount; checkAmount then tests the number
    // and the minimum.
    if (!validateAll({m_amount}))
        return;
    const AmountCheck check = checkAmount(m_amount->text(), m_setup.notANumberMessage);
    // An empty amount means failure. The message is shown only when there is one, so an empty
    // not-a-number message fails silently.
    if (check.amount.isEmpty()) {
        if (!check.message.isEmpty())
            BottomBar::show(this, check.message);
        return;
    }
    // The key ties the number to this amount and kind. Pressing the same pair again keeps the
    // number; changing either draws a new one, unless the last outcome is still unknown.
    const QString key = check.amount + QLatin1Char('|') + code;
    // Until the fate of the last number is known, it is the number sent,
    // whatever is pressed.
    if (!m_unknown && key != m_pendingKey) {
        m_pendingKey = key;
        m_pendingTransNum = TransactionNumber::next();
    }
    setPosting(true);
    // The post may answer after the dialog is gone, and the guard then drops the answer.
    QPointer<PaymentsDialog> self(this);
    m_setup.post(check.amount, code, m_pendingTransNum, [self](const Outcome &outcome) {
        if (self)
            self->answered(outcome);
    });
}

void PaymentsDialog::answered(const Outcome &outcome)
{
    // Clearing the key and the unknown flag means the next payment draws a fresh number.
    if (outcome.kind == Outcome::Recorded) {
        setPosting(false);
        m_pendingKey.clear();
        m_unknown = false;
        accept();
        return;
    }
    // A refusal of a number that may already be recorded (for another kind,
    // say) tells nothing about the first payment: look.
    if (outcome.kind == Outcome::Unknown || m_unknown) {
        m_unknown = true;
        findOut();
        return;
    }
    // This is a plain refusal of a number known not to be recorded. The buttons come back and the
    // key stays, so retrying the same amount and kind resends the same number.
    setPosting(false);
    if (!outcome.message.isEmpty())
        BottomBar::show(this, outcome.message);
}

void PaymentsDialog::findOut()
{
    // Without a find callback the fate stays open and m_unknown stays set, so every later press
    // resends the pending number.
    if (!m_setup.find) {
        setPosting(false);
        BottomBar::show(this, uncheckedText);
        return;
    }
    BottomBar::show(this, checkingText);
    QPointer<PaymentsDialog> self(this);
    m_setup.find(m_pendingTransNum, [self](std::optional<bool> found) {
        if (!self)
            return;
        self->setPosting(false);
        if (!found) {
            // The lookup itself failed. m_unknown stays set, and the next press resends the same
            // number.
            BottomBar::show(self, uncheckedText);
            return;
        }
        // The fate is now known. If recorded, the dialog closes as on success. If not, the key
        // stays: the same amount and kind resend the same number, and a different pair draws a new
        // one.
        self->m_unknown = false;
        if (*found) {
            BottomBar::show(self, recordedText);
            self->m_pendingKey.clear();
            self->accept();
        } else {
            BottomBar::show(self, notRecordedText);
        }
    });
}
