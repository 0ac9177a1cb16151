/*
 * Hosts the category tabs in a ScreenLoader with no load step, so each build only creates a
 * RebuildingTabs whose two tabs make fresh ListCategory and AddNewCategory widgets. "Refresh"
 * calls reload, which builds both tabs anew.
 */
#include "categoryHomePage.h"

#include "AddNewCategory.h"
#include "ListCategory.h"
#include "ScreenLoader.h"
#include "widgets/RebuildingTabs.h"

#include <QPushButton>

categoryHomePage::categoryHomePage(const AccountContext &ctx, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Category"), parent)
{
    auto *refresh = addTitleButton(QStringLiteral("Refresh"), 0xF021);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    m_loader = new ScreenLoader({}, [ctx]() -> QWidget * {
        auto *tabs = new RebuildingTabs;
        tabs->addTab(QStringLiteral("List categories"), [ctx] { return new ListCategory(ctx); });
        tabs->addTab(QStringLiteral("Add New Category"), [ctx] { return new AddNewCategory(ctx); });
        return tabs;
    });
    setBody(m_loader);
    connect(refresh, &QPushButton::clicked, m_loader, &ScreenLoader::reload);
}

RebuildingTabs *categoryHomePage::tabs() const
{
    // Null if the loader holds no content, or content of another type.
    return qobject_cast<RebuildingTabs *>(m_loader->content());
}
