#pragma once

#include "widgets/MainScreenFrame.h"

class QPushButton;
class QToolButton;

// The purchase-orders home. Its pages are filled in by the section's own screens; until then a
// tab shows nothing.
class PurchaseHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit PurchaseHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

private:
    AccountContext m_context;
};
