#pragma once

#include "../AttendanceListScreen.h"

// The "Shifts" tab: the active or the disabled shifts. Shifts can only be
// listed and added; a card opens nothing.
class ShiftsList : public AttendanceListScreen
{
    Q_OBJECT
public:
    explicit ShiftsList(const AccountContext &ctx, QWidget *parent = nullptr);

protected:
    Card cardOf(const QJsonObject &shift) const override;
    QWidget *makeAddPage() override;
};
