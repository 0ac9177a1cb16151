/*
 * Declares the delete confirmation for one invoice line; reloadRequested fires on Cancel and on a
 * successful delete.
 */
#pragma once

#include "AccountContext.h"
#include "OverlayDialog.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
class QStackedWidget;

// "Delete Item": asks, then deletes the line on the server.
class DeleteItemDialog : public OverlayDialog
{
    Q_OBJECT
public:
    DeleteItemDialog(const QJsonObject &line, const AccountContext &context, QWidget *parent = nullptr);

signals:
    void reloadRequested();

private:
    void confirm();

    QJsonObject m_line;
    AccountContext m_context;
    QStackedWidget *m_pages;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};
