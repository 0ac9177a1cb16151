/*
 * Asks whether to delete one invoice line, then posts the line's identifiers with the account's
 * credentials to the server. Confirm swaps the question for a progress indicator, hides Cancel and
 * disables Confirm, so the request goes out only once. Every reply closes the dialog. Only a true
 * result requests a reload; the other cases show a bar with a failure message or the HTTP status.
 */
#include "DeleteItemDialog.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "ProgressIndicator.h"

#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

DeleteItemDialog::DeleteItemDialog(const QJsonObject &line, const AccountContext &context, QWidget *parent)
    : OverlayDialog(parent), m_line(line), m_context(context)
{
    // With Esc off, Cancel, which also asks for a reload, is the way to back out before
    // confirming.
    setEscapeCloses(false);
    auto *title = new QLabel(QStringLiteral("Delete Item"), panel());
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    body()->addWidget(title);
    m_pages = new QStackedWidget(panel());
    auto *text = new QLabel(QStringLiteral("Are you sure you want to delete \"")
                                + JsonText::of(line, QStringLiteral("product")) + QStringLiteral("\"?"),
                            m_pages);
    // Plain text, so a product name containing markup shows exactly as written.
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("question"));
    m_pages->addWidget(text);
    auto *progress = new ProgressIndicator(m_pages, 50);
    m_pages->addWidget(progress);
    body()->addWidget(m_pages);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_confirm = new QPushButton(QStringLiteral("Confirm"), panel());
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    body()->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        emit reloadRequested();
        reject();
    });
    connect(m_confirm, &QPushButton::clicked, this, &DeleteItemDialog::confirm);
}

void DeleteItemDialog::confirm()
{
    m_pages->setCurrentIndex(1);
    m_cancel->hide();
    m_confirm->setEnabled(false);
    // A key the line lacks goes as empty, never as the word "null".
    auto f = [this](const char *key) { return JsonText::forField(m_line, QString::fromLatin1(key)); };
    const FormFields fields = {{QStringLiteral("invItem_SID"), f("invItem_SID")},
                               {QStringLiteral("varietyNum_SID"), f("varietyNum_SID")},
                               {QStringLiteral("accNum"), f("accNum")},
                               {QStringLiteral("userNum"), m_context.userNum},
                               {QStringLiteral("token"), m_context.token},
                               {QStringLiteral("udid"), ApiClient::udid()}};
    // A time-out here too: the dialog has no way out while it waits.
    ApiClient::post(QStringLiteral("syncAPI/deleteItem.php"), fields, this, [this](const ApiReply &r) {
        // A true result counts even without a 200 status, since it is checked first.
        if (r.boolTrue(QStringLiteral("result"))) {
            emit reloadRequested();
        } else if (r.isHttp200()) {
            BottomBar::show(this, QStringLiteral("Failed to delete item"));
        } else if (r.arrived()) {
            // A non-200 reply that did arrive shows its code, for example "Error: 500".
            BottomBar::show(this, QStringLiteral("Error: ") + QString::number(r.status()));
        } else {
            DebugLog::error(QStringLiteral(" ") + r.describeFailure());
            BottomBar::show(this, QStringLiteral("Failed to delete item"));
        }
        // Reached on every branch, so the dialog never stays open after an answer.
        accept();
    });
}
