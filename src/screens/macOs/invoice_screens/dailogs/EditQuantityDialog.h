#pragma once

#include "AccountContext.h"
#include "OverlayDialog.h"

#include <QJsonObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// "Item: <product>": a line's new quantity in bottles, posted on "Confirm".
class EditQuantityDialog : public OverlayDialog
{
    Q_OBJECT
public:
    EditQuantityDialog(const QJsonObject &line, const AccountContext &context, QWidget *parent = nullptr);

    int quantity() const { return m_qty; }
    QString resultMessage() const;
    bool resultIsSuccess() const { return m_success; }
    // Where a line's orderQty starts the dialog: its whole bottles, at least 1.
    static int startQuantity(const QString &orderQty);

signals:
    void reloadRequested();

private:
    void setQuantity(int qty);
    void confirm();
    void showResult(bool success, const QString &message);

    QJsonObject m_line;
    AccountContext m_context;
    int m_qty = 1;
    bool m_success = false;
    QStackedWidget *m_pages;
    QLineEdit *m_field;
    QLabel *m_icon;
    QLabel *m_message;
    QWidget *m_entryButtons;
};
