#pragma once

#include "support/CatalogueScreenFrame.h"

class VarietyForm;

// "Add Product": a new product of one brand.
class AddNewVaratiy : public CatalogueScreenFrame
{
    Q_OBJECT
public:
    AddNewVaratiy(const AccountContext &ctx, const QString &itemNum, QWidget *parent = nullptr);
    VarietyForm *form() const { return m_form; }

private:
    VarietyForm *m_form;
};
