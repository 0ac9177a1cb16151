#pragma once

#include "AccountContext.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

// The cart strip beside the product grid: the invoice's local lines,
// "Confirm" (upload) and "Checkout" (open the details without uploading).
class ItemsInAddZone : public QWidget
{
    Q_OBJECT
public:
    ItemsInAddZone(const QString &invID_SID, const AccountContext &context, QWidget *parent = nullptr);

    void _updateUi(const QString &ignored);
    int lineCount() const { return m_lines; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *checkoutButton() const { return m_checkout; }

signals:
    void linesLoaded(int count);

private:
    void getItemsData();
    void confirm();

    QString m_invID;
    AccountContext m_context;
    QVBoxLayout *m_list;
    QPushButton *m_confirm;
    QPushButton *m_checkout;
    int m_lines = 0;
};
