#include "addNewVendor.h"

addNewVendor::addNewVendor(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Add New Vendor"), Page::Pushed, parent), m_context(context)
{
}
