#pragma once

#include "AccountContext.h"
#include "PurchaseItemsInAddListView.h"

#include <QWidget>

class QPushButton;
class ScreenLoader;

// The cart beside the purchase picker's grid: the order's local lines, one
// card each, "Confirm" (upload them; shown only while there are lines) and
// "Checkout" (the order's details, whatever the cart holds). Each load reads
// the box again, showing progress until it is done.
class PurchasesItemsInAddZone : public QWidget
{
    Q_OBJECT
public:
    PurchasesItemsInAddZone(const QString &idpo_SID, const QString &vendorID, const AccountContext &context,
                            QWidget *parent = nullptr);

    void _updateUi(const QString &ignored);

    int lineCount() const { return int(m_lines.size()); }
    const QList<PurchaseCartLine> &lines() const { return m_lines; }
    PurchaseItemsInAddListView *cards() const { return m_cards; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *checkoutButton() const { return m_checkout; }
    ScreenLoader *loader() const { return m_loader; }

signals:
    void linesLoaded(int count);
    // A "Confirm" has ended: whether the server took the upload.
    void confirmed(bool ok);

private:
    void getItemsData(std::function<void()> done);
    QWidget *buildCards();
    void confirm();
    void cardButton(int row, PurchaseItemsInAddListView::Button button);

    QString m_idpo;
    QString m_vendorID;
    AccountContext m_context;
    QList<PurchaseCartLine> m_lines;
    ScreenLoader *m_loader;
    PurchaseItemsInAddListView *m_cards = nullptr;
    QPushButton *m_confirm;
    QPushButton *m_checkout;
    bool m_waiting = false;
};
