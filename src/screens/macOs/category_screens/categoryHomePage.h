#pragma once

#include "widgets/MainScreenFrame.h"

class RebuildingTabs;
class ScreenLoader;

// The categories home: a list tab and an add tab under a "Refresh" that
// builds both anew.
class categoryHomePage : public MainScreenFrame
{
    Q_OBJECT
public:
    explicit categoryHomePage(const AccountContext &ctx, QWidget *parent = nullptr);
    ScreenLoader *loader() const { return m_loader; }
    RebuildingTabs *tabs() const;

private:
    ScreenLoader *m_loader;
};
