#pragma once

#include "widgets/MainScreenFrame.h"

class VarietyForm;

// "Add Product": a new product of one brand.
class AddNewVaratiy : public MainScreenFrame
{
    Q_OBJECT
public:
    AddNewVaratiy(const AccountContext &ctx, const QString &itemNum, QWidget *parent = nullptr);
    VarietyForm *form() const { return m_form; }

private:
    VarietyForm *m_form;
};
