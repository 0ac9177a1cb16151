/*
 * Shows one brand as a pushed screen titled with its name, with an Add Product button and two
 * tabs, Products and Categories of Product. The loader's builder creates the tabs, and each tab's
 * factory builds its widget from the brand number and the account. The add form is pushed on the
 * Navigator, and when it is destroyed m_loader reloads.
 */
#include "viewItemVaraties.h"

#include "AddNewVaratiy.h"
#include "JsonText.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "ViewVarartiesOfItem.h"
#include "widgets/RebuildingTabs.h"
#include "viewItemCat.h"

#include <QPushButton>

viewItemVaraties::viewItemVaraties(const AccountContext &ctx, const QJsonObject &item, QWidget *parent)
    : MainScreenFrame(ctx, JsonText::of(item, QStringLiteral("name")), Page::Pushed, parent), m_item(item),
      m_itemNum(JsonText::forField(item, QStringLiteral("ItemNum_SID")))
{
    auto *add = addTitleButton(QStringLiteral("Add Product"), 0xF067);
    add->setObjectName(QStringLiteral("addProductButton"));
    // The fetch is left empty, so the loader only builds the tabs.
    m_loader = new ScreenLoader({}, [this] { return viewVaraties(); });
    setBody(m_loader);
    connect(add, &QPushButton::clicked, this, [this] {
        auto *form = new AddNewVaratiy(context(), m_itemNum);
        connect(form, &QObject::destroyed, m_loader, &ScreenLoader::reload);
        if (auto *nav = Navigator::of(this))
            nav->push(form);
    });
}

QWidget *viewItemVaraties::viewVaraties()
{
    auto *tabs = new RebuildingTabs;
    // The account and brand number are captured by value, so the tab factories keep working on
    // their own copies.
    const AccountContext ctx = context();
    const QString itemNum = m_itemNum;
    tabs->addTab(QStringLiteral("Products"), 0xF03A, [ctx, itemNum] { return new ViewVarartiesOfItem(itemNum, ctx); });
    tabs->addTab(QStringLiteral("Categories of Product"), 0xF61F, // shapes
                 [ctx, itemNum] { return new viewItemCat(itemNum, ctx); });
    return tabs;
}

RebuildingTabs *viewItemVaraties::tabs() const
{
    // Returns null while the loader's content is not the tabs.
    return qobject_cast<RebuildingTabs *>(m_loader->content());
}
