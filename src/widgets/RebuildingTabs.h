#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QTabBar;
class QVBoxLayout;

// Tabs whose page is built anew each time its tab is shown, so a page always
// loads what the box holds now.
class RebuildingTabs : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *()>;
    explicit RebuildingTabs(QWidget *parent = nullptr);
    void addTab(const QString &label, Factory factory);
    // A tab with its icon, an icon-font glyph (dark grey unless a colour is given).
    void addTab(const QString &label, char32_t glyph, Factory factory, const QColor &colour = {});
    QTabBar *bar() const { return m_bar; }
    QWidget *page() const { return m_page; }
    void select(int index);

private:
    void build(int index);

    QTabBar *m_bar;
    QVBoxLayout *m_layout;
    QList<Factory> m_factories;
    QWidget *m_page = nullptr;
};
