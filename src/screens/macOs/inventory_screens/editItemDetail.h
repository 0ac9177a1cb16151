#pragma once

#include "BrandForm.h"

// "Edit Brand Details": vendor, name and fast code of one brand.
class editItemDetail : public BrandForm
{
    Q_OBJECT
public:
    editItemDetail(const QJsonObject &record, const AccountContext &ctx, QWidget *parent = nullptr)
        : BrandForm(ctx, record, parent)
    {
    }
};
