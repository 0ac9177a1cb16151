#pragma once

#include "AccountContext.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class SideNaviGation;

// The frame of every screen: a title bar with its buttons over a row of the
// rail (1 part of the width) and the body (12 parts). A section home has no
// way back; a pushed page has the back arrow at the left of its bar, which
// pops it and returns to the page beneath as it was. A body with tabs builds
// each page anew, through its factory, every time its tab is shown.
class MainScreenFrame : public QWidget
{
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *()>;
    enum class Page {
        Home,              // opened by the rail, replacing the stack
        Pushed,            // back arrow and rail
        PushedWithoutRail, // back arrow, the body takes the whole width
    };

    MainScreenFrame(const AccountContext &context, const QString &title, QWidget *parent = nullptr);
    MainScreenFrame(const AccountContext &context, const QString &title, Page page, QWidget *parent = nullptr);

    QPushButton *addTitleButton(const QString &text, char32_t glyph = 0);
    QToolButton *addTitleIconButton(char32_t glyph, const QString &tooltip);
    // Refresh gets its own drawn arrow.
    QToolButton *addRefreshButton();

    // Screens with tabs. A page without a factory shows nothing.
    void addTab(const QString &label, PageFactory factory = {});
    // A tab with its icon, an icon-font glyph (dark grey unless a colour is given).
    void addTab(const QString &label, char32_t glyph, PageFactory factory = {}, const QColor &colour = {});
    // Tabs that stand their icon above their title; before the first addTab.
    void setTabIconsAboveTitles() { m_iconsAbove = true; }
    // Builds the tab area again with the first tab selected.
    void resetTabs();
    // Screens without tabs put their body here instead.
    void setBody(QWidget *body);

    QTabBar *tabBar() const { return m_tabs; }
    QWidget *currentPage() const { return m_page; }
    SideNaviGation *rail() const { return m_rail; } // null without a rail
    QToolButton *backArrow() const { return m_back; } // null on a home
    QString title() const { return m_title; }
    const AccountContext &context() const { return m_context; }
    void setTitle(const QString &title);

signals:
    // Before the page is popped by its back arrow.
    void backPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showTab(int index);
    void fitTitle();

    AccountContext m_context;
    QString m_title;
    class ElidingLabel *m_titleLabel;
    QHBoxLayout *m_titleButtons;
    SideNaviGation *m_rail = nullptr;
    QToolButton *m_back = nullptr;
    QVBoxLayout *m_bodyLayout;
    QTabBar *m_tabs = nullptr;
    QWidget *m_pageHost = nullptr;
    QPointer<QWidget> m_page;
    QList<PageFactory> m_factories;
    bool m_iconsAbove = false;
};
