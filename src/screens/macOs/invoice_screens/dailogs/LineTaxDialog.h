#pragma once

#include "OverlayDialog.h"

#include <QJsonObject>
#include <QStringList>

// "<product> Taxes": each tax per bottle times the bottles.
class LineTaxDialog : public OverlayDialog
{
    Q_OBJECT
public:
    explicit LineTaxDialog(const QJsonObject &line, QWidget *parent = nullptr);
    static QStringList lineTexts(const QJsonObject &line);
};
