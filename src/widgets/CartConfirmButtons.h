#pragma once

#include "AccountContext.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The two buttons under a local cart: "Confirm" (a tick; uploads the cart,
// shown only while it holds lines) and "Checkout" (a receipt; always shown).
// A press of Confirm disables it until its upload has answered; a press
// refused because an upload of the same cart is already on its way changes
// nothing. `Upload` is the cart's upload class: `confirmButtonPress(accNum,
// userNum, token, id, context, done)` with a `Result` that has `busy`.
class CartConfirmButtons : public QVBoxLayout
{
public:
    CartConfirmButtons(const QString &confirmName, const QString &checkoutName, QWidget *owner);

    QPushButton *confirm() const { return m_confirm; }
    QPushButton *checkout() const { return m_checkout; }

    template<class Upload, class Handler>
    void upload(const AccountContext &context, const QString &id, QObject *receiver, Handler handled)
    {
        m_confirm->setEnabled(false);
        Upload().confirmButtonPress(context.accNum, context.userNum, context.token, id, receiver,
                                    [button = QPointer<QPushButton>(m_confirm),
                                     handled](const typename Upload::Result &r) {
                                        if (r.busy)
                                            return;
                                        if (button)
                                            button->setEnabled(true);
                                        handled(r);
                                    });
    }

private:
    QPushButton *m_confirm;
    QPushButton *m_checkout;
};
