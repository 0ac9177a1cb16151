#pragma once

#include "widgets/MainScreenFrame.h"

class QPushButton;
class QToolButton;

// The vendors home. Its pages are filled in by the section's own screens; until then a
// tab shows nothing.
class VendorHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit VendorHomePage(const AccountContext &context, QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }

private:
    AccountContext m_context;
};
