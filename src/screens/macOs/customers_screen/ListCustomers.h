#pragma once

#include "CustomerListPage.h"

// "List Customers": the enabled customers (`custStatus` "1"), each card with
// the route button that opens the customer's route checklist.
class ListCustomers : public CustomerListPage
{
    Q_OBJECT
public:
    explicit ListCustomers(const AccountContext &ctx, QWidget *parent = nullptr) : CustomerListPage(ctx, Kind::Enabled, parent) {}
};
