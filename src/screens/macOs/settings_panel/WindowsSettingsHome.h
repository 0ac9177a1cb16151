#pragma once

#include "AccountContext.h"

#include <QWidget>

class QTabWidget;

// The settings screen: the rail and, beside it, the alert, advanced and
// printer tabs. A tab's page is built anew each time the tab is shown.
class WindowsSettingsHome : public QWidget
{
    Q_OBJECT
public:
    explicit WindowsSettingsHome(const AccountContext &context, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }

private:
    QWidget *buildTabs();
    void showPage(int index);

    AccountContext m_context;
    QTabWidget *m_tabs = nullptr;
};
