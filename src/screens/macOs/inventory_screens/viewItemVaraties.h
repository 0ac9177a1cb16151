#pragma once

#include "widgets/MainScreenFrame.h"

#include <QJsonObject>

class RebuildingTabs;
class ScreenLoader;

// The brand page: its products and its category links in two tabs.
class viewItemVaraties : public MainScreenFrame
{
    Q_OBJECT
public:
    viewItemVaraties(const AccountContext &ctx, const QJsonObject &item, QWidget *parent = nullptr);
    ScreenLoader *loader() const { return m_loader; }
    RebuildingTabs *tabs() const;

private:
    QWidget *viewVaraties();

    QJsonObject m_item;
    QString m_itemNum;
    ScreenLoader *m_loader;
};
