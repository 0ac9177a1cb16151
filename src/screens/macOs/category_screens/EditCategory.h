#pragma once

#include "widgets/MainScreenFrame.h"

class CategoryNameForm;

// Renames one category; pushed over the categories home.
class EditCategory : public MainScreenFrame
{
    Q_OBJECT
public:
    EditCategory(const AccountContext &ctx, const QString &categoryName, const QString &categoryNum,
                 QWidget *parent = nullptr);
    CategoryNameForm *form() const { return m_form; }

private:
    CategoryNameForm *m_form;
};
