/*
 * Opens BrandForm with no record, which makes it the add-brand form.
 */
#pragma once

#include "BrandForm.h"

// "Add Brand".
class AddNewItem : public BrandForm
{
    Q_OBJECT
public:
    explicit AddNewItem(const AccountContext &ctx, QWidget *parent = nullptr) : BrandForm(ctx, std::nullopt, parent) {}
};
