/*
 * Lets the user set a new bottle quantity for one invoice line and posts it to the server. A
 * stacked widget holds three pages: the entry row with minus, field and plus; an "Updating..."
 * page shown while the post runs; and a result page with an icon and a message. The quantity lives
 * in m_qty and the field only mirrors it. The buttons keep m_qty within 1 to 1000000000, and typed
 * text can only replace it with a positive whole number. OK on the result page asks the opener for
 * a reload whatever the outcome, then closes.
 */
#include "EditQuantityDialog.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "NumberText.h"
#include "ProgressIndicator.h"
#include "widgets/GlyphIcon.h"
#include "widgets/PressGuard.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The result icon, 48 across: a green tick in a circle or a red error mark.
QPixmap resultIcon(bool success)
{
    return success ? GlyphIcon::icon(0xF058, QColor(0x2e, 0x7d, 0x32), 48).pixmap(48, 48)
                   : GlyphIcon::icon(0xF06A, QColor(0xc6, 0x28, 0x28), 48).pixmap(48, 48);
}
} // namespace

int EditQuantityDialog::startQuantity(const QString &orderQty)
{
    // Non-numbers and values below 1 give 1, and values over 1e9 give 1000000000; others drop
    // their fraction. For example "3.7" gives 3, "0.5" gives 1 and "2500000000" gives 1000000000.
    const auto v = NumberText::parseFinite(orderQty);
    if (!v || *v < 1)
        return 1;
    return *v > 1e9 ? 1000000000 : int(std::floor(*v));
}

EditQuantityDialog::EditQuantityDialog(const QJsonObject &line, const AccountContext &context, QWidget *parent)
    : OverlayDialog(parent), m_line(line), m_context(context)
{
    setDismissOnTapOutside(true);
    auto *title = new QLabel(QStringLiteral("Item: ") + JsonText::of(line, QStringLiteral("product")), panel());
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    body()->addWidget(title);
    auto *hint = new QLabel(QStringLiteral("Enter Qty in Bottles"), panel());
    hint->setStyleSheet(QStringLiteral("font-size: 11px;"));
    body()->addWidget(hint);

    m_pages = new QStackedWidget(panel());
    auto *entry = new QWidget(m_pages);
    auto *row = new QHBoxLayout(entry);
    auto *minus = new QPushButton(QStringLiteral("-"), entry);
    minus->setObjectName(QStringLiteral("minusButton"));
    minus->setStyleSheet(QStringLiteral("background: #c62828; color: white;"));
    m_field = new QLineEdit(entry);
    m_field->setObjectName(QStringLiteral("qtyField"));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    auto *plus = new QPushButton(QStringLiteral("+"), entry);
    plus->setObjectName(QStringLiteral("plusButton"));
    plus->setStyleSheet(QStringLiteral("background: #2e7d32; color: white;"));
    // Each press counts, however fast they follow one another.
    PressGuard::keepsDoubleClick(minus);
    PressGuard::keepsDoubleClick(plus);
    row->addWidget(minus);
    row->addWidget(m_field);
    row->addWidget(plus);
    m_pages->addWidget(entry);

    auto *updating = new QWidget(m_pages);
    auto *ucol = new QVBoxLayout(updating);
    ucol->addWidget(new ProgressIndicator(updating), 0, Qt::AlignCenter);
    ucol->addWidget(new QLabel(QStringLiteral("Updating..."), updating), 0, Qt::AlignCenter);
    m_pages->addWidget(updating);

    auto *result = new QWidget(m_pages);
    auto *rcol = new QVBoxLayout(result);
    m_icon = new QLabel(result);
    // This failure look is a placeholder until showResult sets the real icon and text.
    m_icon->setPixmap(resultIcon(false));
    m_message = new QLabel(QStringLiteral("Getting Data..."), result);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setObjectName(QStringLiteral("resultMessage"));
    auto *ok = new QPushButton(QStringLiteral("OK"), result);
    ok->setObjectName(QStringLiteral("okButton"));
    rcol->addWidget(m_icon, 0, Qt::AlignCenter);
    rcol->addWidget(m_message, 0, Qt::AlignCenter);
    rcol->addWidget(ok, 0, Qt::AlignRight);
    m_pages->addWidget(result);
    body()->addWidget(m_pages);

    m_entryButtons = new QWidget(panel());
    auto *buttons = new QHBoxLayout(m_entryButtons);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), m_entryButtons);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *confirmButton = new QPushButton(QStringLiteral("Confirm"), m_entryButtons);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirmButton);
    body()->addWidget(m_entryButtons);

    // The dialog starts from the line's orderQty, brought into range by startQuantity.
    setQuantity(startQuantity(JsonText::of(line, QStringLiteral("orderQty"))));
    // Minus stops at 1 and plus stops at 1000000000.
    connect(minus, &QPushButton::clicked, this, [this] {
        if (m_qty > 1)
            setQuantity(m_qty - 1);
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        if (m_qty < 1000000000)
            setQuantity(m_qty + 1);
    });
    // textEdited fires only on typing and not on setText, so setQuantity never feeds back here.
    // Rejected text leaves m_qty at its last value while the field keeps what was typed: "12" sets
    // 12, but "0", "+5", " 5" and "abc" are ignored.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok && v > 0 && !text.startsWith(QLatin1Char('+')) && !text.startsWith(QLatin1Char(' ')))
            m_qty = v;
    });
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    connect(confirmButton, &QPushButton::clicked, this, &EditQuantityDialog::confirm);
    // OK asks for a reload after success and failure alike.
    connect(ok, &QPushButton::clicked, this, [this] {
        emit reloadRequested();
        accept();
    });
}

QString EditQuantityDialog::resultMessage() const
{
    return m_message->text();
}

void EditQuantityDialog::setQuantity(int qty)
{
    m_qty = qty;
    m_field->setText(QString::number(qty));
}

void EditQuantityDialog::confirm()
{
    // Only the entry row may be left by a tap outside or Esc.
    setDismissOnTapOutside(false);
    setEscapeCloses(false);
    m_entryButtons->hide();
    // Page 1 is the "Updating..." page; the entry buttons are hidden so a second post cannot
    // start.
    m_pages->setCurrentIndex(1);
    // A key the line lacks goes as empty, never as the word "null".
    auto f = [this](const char *key) { return JsonText::forField(m_line, QString::fromLatin1(key)); };
    // The sender goes last so the server can check who changes the line.
    const FormFields fields = {{QStringLiteral("id"), f("id")},
                               {QStringLiteral("invItem_SID"), f("invItem_SID")},
                               {QStringLiteral("accNum"), f("accNum")},
                               {QStringLiteral("invID_SID"), f("invID_SID")},
                               {QStringLiteral("itemTempNum"), f("itemTempNum")},
                               {QStringLiteral("newQty"), QString::number(m_qty)},
                               {QStringLiteral("userNum"), m_context.userNum},
                               {QStringLiteral("token"), m_context.token},
                               {QStringLiteral("udid"), ApiClient::udid()}};
    ApiClient::post(QStringLiteral("invoices/updateInvoiceQtyAuto.php"), fields, this, [this](const ApiReply &r) {
        const QJsonValue success = r.json.value(QStringLiteral("success"));
        const QJsonValue error = r.json.value(QStringLiteral("error"));
        // No reply or a non-JSON body logs the cause and shows the failure icon with the
        // placeholder text.
        if (!r.arrived() || !r.isJson) {
            DebugLog::error(QStringLiteral(" ") + r.describeFailure());
            showResult(false, QStringLiteral("Getting Data..."));
        } else if (r.isHttp200() && success.isBool() && success.toBool()) {
            showResult(true, QStringLiteral("Updated Successfully"));
        } else if (error.isString()) {
            showResult(false, error.toString());
        } else {
            DebugLog::error(QStringLiteral(" quantity change: no error text in the reply"));
            showResult(false, QStringLiteral("Getting Data..."));
        }
    });
}

void EditQuantityDialog::showResult(bool success, const QString &message)
{
    // m_success backs resultIsSuccess; page 2 is the result page.
    m_success = success;
    m_icon->setPixmap(resultIcon(success));
    m_message->setText(message);
    m_pages->setCurrentIndex(2);
}
