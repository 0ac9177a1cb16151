#pragma once

#include "AccountContext.h"

#include <QString>

class AddInvoiceItems;
class ViewInvoiceDetails;

// The two pages of one invoice, made with their links to each other: Add
// Products' cart opens the details ("Checkout" over it; after an upload the
// server took, in its place), the details' "Add Products" opens the picker.
// The pages themselves know only the signals they send, so neither includes
// the other; every opener makes them here.
namespace InvoicePages {
AddInvoiceItems *addProducts(const AccountContext &context, const QString &invID_SID);
ViewInvoiceDetails *details(const AccountContext &context, const QString &invID_SID);
}
