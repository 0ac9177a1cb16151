#include "AddNewVaratiy.h"

#include "Navigator.h"
#include "VarietyForm.h"

AddNewVaratiy::AddNewVaratiy(const AccountContext &ctx, const QString &itemNum, QWidget *parent)
    : CatalogueScreenFrame(ctx, QStringLiteral("Add Product"), true, true, parent),
      m_form(new VarietyForm(ctx, itemNum, QString(), std::nullopt))
{
    setContent(m_form);
    connect(m_form, &VarietyForm::saved, this, [this] {
        if (auto *nav = Navigator::of(this))
            nav->pop();
    });
}
