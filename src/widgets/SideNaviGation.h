#pragma once

#include "AccountContext.h"

#include <QWidget>
#include <functional>

class QToolButton;
class ScreenLoader;

// The navigation rail at the left of every main screen: one tile per section
// the account level may use, each replacing the screen stack with that
// section's home, and "Change Account" last.
class SideNaviGation : public QWidget
{
    Q_OBJECT
public:
    explicit SideNaviGation(const AccountContext &context, QWidget *parent = nullptr);

    // The screen "Change Account" returns to. The sign-in screens register
    // the account selector here.
    using ScreenFactory = std::function<QWidget *()>;
    static void setAccountSelectorFactory(ScreenFactory factory);

    // The tiles in rail order (object name "railItem", tooltip the label).
    QList<QToolButton *> tiles() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildRail();
    void open(int item);
    void changeAccount();
    void fitIcons();

    AccountContext m_context;
    ScreenLoader *m_futureGT;
};
