#include "EditCategory.h"

#include "CategoryNameForm.h"

EditCategory::EditCategory(const AccountContext &ctx, const QString &categoryName, const QString &categoryNum,
                           QWidget *parent)
    : CatalogueScreenFrame(ctx, QStringLiteral("Add Category"), true, false, parent),
      m_form(new CategoryNameForm(ctx, QString(), categoryName, categoryNum))
{
    setContent(m_form);
}
