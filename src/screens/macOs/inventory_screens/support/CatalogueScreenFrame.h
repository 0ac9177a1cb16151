#pragma once

#include "AccountContext.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The frame of the catalogue screens: a title bar (optional back button,
// centred title, actions at the right) over a row of the rail (one share) and
// the content (twelve shares).
class CatalogueScreenFrame : public QWidget
{
    Q_OBJECT
public:
    CatalogueScreenFrame(const AccountContext &ctx, const QString &title, bool backButton, bool sideNavigation = true,
                         QWidget *parent = nullptr);

    const AccountContext &context() const { return m_context; }
    QPushButton *addAction(const QString &text, const QString &objectName);
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    void setTitle(const QString &title);

private:
    AccountContext m_context;
    QLabel *m_title;
    QHBoxLayout *m_actions;
    QHBoxLayout *m_body;
    QWidget *m_content = nullptr;
};
