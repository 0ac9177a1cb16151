/*
 * Wraps a VarietyForm for one brand's item number in a pushed page, and pops the navigator once
 * the form reports it saved.
 */
#include "AddNewVaratiy.h"

#include "Navigator.h"
#include "VarietyForm.h"

AddNewVaratiy::AddNewVaratiy(const AccountContext &ctx, const QString &itemNum, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Add Product"), Page::Pushed, parent),
      m_form(new VarietyForm(ctx, itemNum))
{
    setBody(m_form);
    connect(m_form, &VarietyForm::saved, this, [this] {
        if (auto *nav = Navigator::of(this))
            nav->pop();
    });
}
