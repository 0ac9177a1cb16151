/*
 * A CategoryNameForm in add mode, with its heading, an empty name and no category id.
 */
#pragma once

#include "CategoryNameForm.h"

// The "Add New Category" tab.
class AddNewCategory : public CategoryNameForm
{
    Q_OBJECT
public:
    explicit AddNewCategory(const AccountContext &ctx, QWidget *parent = nullptr)
        : CategoryNameForm(ctx, Mode::Add, QStringLiteral("Add New Category"), QString(), QString(), parent)
    {
    }
};
