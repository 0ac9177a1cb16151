/*
 * Wraps a new-vendor form in a pushed frame and pops it once saved.
 */
#include "addNewVendor.h"

#include "Navigator.h"
#include "VendorForm.h"

addNewVendor::addNewVendor(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Add New Vendor"), Page::Pushed, parent), m_context(context),
      m_form(new VendorForm(context, QString()))
{
    setBody(m_form);
    connect(m_form, &VendorForm::saved, this, [this] {
        // Pops only when this page is on top, so a save never closes a page above it.
        if (Navigator *nav = Navigator::of(this); nav && nav->current() == this)
            nav->pop();
    });
}
