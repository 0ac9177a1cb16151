#pragma once

#include "AccountContext.h"
#include "CartLineList.h"
#include "CartRules.h"

#include <QWidget>

class QPushButton;
class ScreenLoader;

// The cart beside a picker's grid: one order's local lines, "Confirm"
// (upload them; shown only while there are lines) and "Checkout". Each load
// reads the box again, showing progress until it is done. While an upload of
// the order is on its way (from this zone or one built before it) "Confirm"
// stays shut and the zone reads the cart again once it has ended. The second
// click of a double-click never acts. The zone knows no screen: it asks for
// the order's details with detailsWanted(), which its owner answers.
class CartZone : public QWidget
{
    Q_OBJECT
public:
    CartZone(const CartRules &rules, const QString &order, const AccountContext &context, QWidget *parent = nullptr);

    const CartRules &rules() const { return m_rules; }
    const QString &order() const { return m_order; }
    // Reads the cart again.
    void reload();

    int lineCount() const { return int(m_lines.size()); }
    const QList<CartFields> &lines() const { return m_lines; }
    CartLineList *cards() const { return m_cards; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *checkoutButton() const { return m_checkout; }
    ScreenLoader *loader() const { return m_loader; }

signals:
    void linesLoaded(int count);
    // A "Confirm" has ended: whether the server took the upload.
    void confirmed(bool ok);
    // The order's details are asked for: by "Checkout", or after an upload
    // the server took (`afterUpload`).
    void detailsWanted(bool afterUpload);

private:
    void load(std::function<void()> done);
    QWidget *buildCards();
    void confirm();
    void cardButton(int row, CartLineList::Button button, const QPoint &);
    void showConfirm();

    CartRules m_rules;
    QString m_order;
    AccountContext m_context;
    CartBox m_box;
    QList<CartFields> m_lines;
    ScreenLoader *m_loader;
    CartLineList *m_cards = nullptr;
    QPushButton *m_confirm;
    QPushButton *m_checkout;
    bool m_waiting = false;
};
