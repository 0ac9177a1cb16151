/*
 * Declares the pushed edit screen for one product, exposing its loader and the form that loader
 * builds so callers can reach both.
 */
#pragma once

#include "widgets/MainScreenFrame.h"

#include <QJsonObject>

class ScreenLoader;
class VarietyForm;

// "Edit Product Details": one product, prefilled from its record.
class EditVaratiy : public MainScreenFrame
{
    Q_OBJECT
public:
    EditVaratiy(const AccountContext &ctx, const QString &itemNum, const QString &varietyNum,
                const QJsonObject &record, QWidget *parent = nullptr);
    VarietyForm *form() const;
    ScreenLoader *loader() const { return m_loader; }

private:
    ScreenLoader *m_loader;
};
