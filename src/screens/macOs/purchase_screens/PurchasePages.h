#pragma once

#include "AccountContext.h"

#include <QString>

class AddPurchaseItemsActivity;
class ViewPurchaseDetails;

// The two pages of one purchase order, made with their links to each other:
// the picker's cart pushes the details ("Checkout", and after an upload the
// server took), the details' "Add Items" pushes the picker. The pages
// themselves know only the signals they send, so neither includes the
// other; every opener makes them here.
namespace PurchasePages {
AddPurchaseItemsActivity *picker(const AccountContext &context, const QString &idpo_SID, const QString &vendorID);
ViewPurchaseDetails *details(const AccountContext &context, const QString &idpo_SID, const QString &vendorID);
}
