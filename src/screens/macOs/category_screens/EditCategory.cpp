/*
 * Puts a rename-mode CategoryNameForm, given the category's current name and id and an empty
 * heading, in the body of a pushed screen.
 */
#include "EditCategory.h"

#include "CategoryNameForm.h"

EditCategory::EditCategory(const AccountContext &ctx, const QString &categoryName, const QString &categoryNum,
                           QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Add Category"), Page::PushedWithoutRail, parent),
      m_form(new CategoryNameForm(ctx, CategoryNameForm::Mode::Rename, QString(), categoryName, categoryNum))
{
    setBody(m_form);
}
