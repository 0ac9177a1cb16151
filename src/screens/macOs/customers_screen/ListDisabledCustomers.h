#pragma once

#include "CustomerListPage.h"

// "Disabled Customers": the disabled customers (`custStatus` "2"), each card
// marked with a red dot.
class ListDisabledCustomers : public CustomerListPage
{
    Q_OBJECT
public:
    explicit ListDisabledCustomers(const AccountContext &ctx, QWidget *parent = nullptr) : CustomerListPage(ctx, Kind::Disabled, parent) {}
};
