#pragma once

#include "AccountContext.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class SideNaviGation;

// The frame of a main screen: a title bar with its buttons over a row of the
// rail (1 part of the width) and the body (12 parts). A body with tabs builds
// each page anew, through its factory, every time its tab is shown.
class MainScreenFrame : public QWidget
{
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *()>;

    MainScreenFrame(const AccountContext &context, const QString &title, QWidget *parent = nullptr);

    QPushButton *addTitleButton(const QString &text, char32_t glyph = 0);
    QToolButton *addTitleIconButton(char32_t glyph, const QString &tooltip);
    // Refresh gets its own drawn arrow.
    QToolButton *addRefreshButton();

    // Screens with tabs. A page without a factory shows nothing.
    void addTab(const QString &label, PageFactory factory = {});
    // Builds the tab area again with the first tab selected.
    void resetTabs();
    // Screens without tabs put their body here instead.
    void setBody(QWidget *body);

    QTabBar *tabBar() const { return m_tabs; }
    QWidget *currentPage() const { return m_page; }
    SideNaviGation *rail() const { return m_rail; }
    QString title() const { return m_title; }

private:
    void showTab(int index);

    QString m_title;
    QHBoxLayout *m_titleButtons;
    SideNaviGation *m_rail;
    QVBoxLayout *m_bodyLayout;
    QTabBar *m_tabs = nullptr;
    QWidget *m_pageHost = nullptr;
    QPointer<QWidget> m_page;
    QList<PageFactory> m_factories;
};
