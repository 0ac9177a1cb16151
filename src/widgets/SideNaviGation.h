#pragma once

#include "AccountContext.h"

#include <QWidget>

// The navigation rail at the left of every main screen. Placeholder until its
// own work lands: an empty rail.
class SideNaviGation : public QWidget
{
    Q_OBJECT
public:
    explicit SideNaviGation(const AccountContext &context, QWidget *parent = nullptr);

private:
    AccountContext m_context;
};
