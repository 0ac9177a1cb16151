/*
 * Shows a tab bar above one page, with one page factory per tab. Each time the current tab
 * changes, the old page is removed and deleted later, and a new page is built from that tab's
 * factory, so a tab always shows freshly built content.
 */
#include "RebuildingTabs.h"
#include "RecordText.h"

#include "GlyphIcon.h"

#include <QTabBar>
#include <QVBoxLayout>

RebuildingTabs::RebuildingTabs(QWidget *parent) : QWidget(parent), m_bar(new QTabBar), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_bar->setExpanding(true);
    m_layout->addWidget(m_bar);
    connect(m_bar, &QTabBar::currentChanged, this, &RebuildingTabs::build);
}

void RebuildingTabs::addTab(const QString &label, Factory factory)
{
    m_factories.append(std::move(factory));
    m_bar->addTab(RecordText::onButton(label)); // the first tab added builds its page at once
}

void RebuildingTabs::addTab(const QString &label, char32_t glyph, Factory factory, const QColor &colour)
{
    addTab(label, std::move(factory));
    // The icon goes on the tab just added; an invalid colour falls back to the bar's colour.
    m_bar->setTabIcon(m_bar->count() - 1, GlyphIcon::icon(glyph, colour.isValid() ? colour : GlyphIcon::barColour()));
}

void RebuildingTabs::select(int index)
{
    m_bar->setCurrentIndex(index);
}

void RebuildingTabs::build(int index)
{
    // QTabBar reports -1 when it has no current tab; that and any index without a factory build
    // nothing.
    if (index < 0 || index >= m_factories.size())
        return;
    if (m_page) {
        m_layout->removeWidget(m_page);
        // Deleted later rather than at once, since the old page may still be handling the event
        // that changed the tab.
        m_page->deleteLater();
    }
    m_page = m_factories[index]();
    // The stretch of 1 gives the page all the height the bar leaves.
    m_layout->addWidget(m_page, 1);
}
