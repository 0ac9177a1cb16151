#pragma once

#include "OverlayDialog.h"

#include <QJsonObject>
#include <QStringList>

// "<product> Quantity": what the warehouse, the driver and the customer did
// with a line.
class LineQuantityDialog : public OverlayDialog
{
    Q_OBJECT
public:
    explicit LineQuantityDialog(const QJsonObject &line, QWidget *parent = nullptr);
    static QStringList lineTexts(const QJsonObject &line);
};
