/*
 * Builds the common frame of the catalogue screens once, in the constructor. The title bar is a
 * row split 1:2:1 between the back-button side, the title and the actions; under it sits a body
 * row that can start with the side rail. addAction appends buttons after a leading stretch, so
 * they sit at the right. setContent swaps the single content widget in the body row.
 */
#include "CatalogueScreenFrame.h"

#include "Navigator.h"
#include "widgets/SideNaviGation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CatalogueScreenFrame::CatalogueScreenFrame(const AccountContext &ctx, const QString &title, bool backButton,
                                           bool sideNavigation, QWidget *parent)
    : QWidget(parent), m_context(ctx), m_title(new QLabel(title)), m_actions(new QHBoxLayout), m_body(new QHBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("titleBar"));
    auto *barRow = new QHBoxLayout(bar);
    auto *left = new QWidget;
    auto *leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    if (backButton) {
        auto *back = new QPushButton(QStringLiteral("←"));
        back->setObjectName(QStringLiteral("backButton"));
        back->setFlat(true);
        // Back pops the Navigator found from this widget; if none is found, the click does
        // nothing.
        connect(back, &QPushButton::clicked, this, [this] {
            if (auto *nav = Navigator::of(this))
                nav->pop();
        });
        leftRow->addWidget(back);
    }
    leftRow->addStretch();
    m_title->setObjectName(QStringLiteral("screenTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont f = m_title->font();
    // The title is 1.4 times the inherited point size, for example 13 points becomes 18.2.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    m_title->setFont(f);
    auto *right = new QWidget;
    m_actions->setParent(nullptr);
    right->setLayout(m_actions);
    m_actions->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first, so buttons added later by addAction are pushed to the right edge.
    m_actions->addStretch();
    barRow->addWidget(left, 1);
    barRow->addWidget(m_title, 2);
    barRow->addWidget(right, 1);
    column->addWidget(bar);

    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    // The rail takes one share of the body row; setContent gives the content twelve.
    if (sideNavigation)
        m_body->addWidget(new SideNaviGation(ctx), 1);
    column->addLayout(m_body, 1);
}

QPushButton *CatalogueScreenFrame::addAction(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    m_actions->addWidget(button);
    return button;
}

void CatalogueScreenFrame::setContent(QWidget *content)
{
    // The old content leaves the layout at once but is deleted only later by the event loop, so
    // any of its code still on the stack can finish.
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    m_body->addWidget(content, 12);
}

void CatalogueScreenFrame::setTitle(const QString &title)
{
    m_title->setText(title);
}
