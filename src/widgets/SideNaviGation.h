#pragma once

#include "AccountContext.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QTimer;
class QToolButton;
class ScreenLoader;

// The navigation rail at the left of every main screen: one tile for each
// section in the list it is given that the account level may use, each
// replacing the screen stack with what that section opens. The rail knows no
// section itself; the screens hand it their table.
class SideNaviGation : public QWidget
{
    Q_OBJECT
public:
    struct Section
    {
        QString label;         // the tile's tooltip
        char32_t glyph;        // icon-font code point (GlyphIcon::regular for the regular style)
        QStringList seenBy;    // exact level texts; empty: every level, any other text included
        QStringList dividerBy; // who sees the divider before the tile; empty: every level
        bool hasDivider;
        // The screen that replaces the stack, built with the rail's account.
        std::function<QWidget *(const AccountContext &)> open;
    };
    using Sections = QList<Section>;

    SideNaviGation(const AccountContext &context, Sections sections, QWidget *parent = nullptr);
    // With the installed table, as every main screen builds it.
    explicit SideNaviGation(const AccountContext &context, QWidget *parent = nullptr);

    // The table the screens hand over at start-up. Until then a rail built
    // without a table has no tiles.
    static void install(Sections sections);
    // Does what the installed tile labelled `label` does, from the screen
    // that holds `origin`; false when there is no such section.
    static bool openSection(const QString &label, const AccountContext &context, const QWidget *origin);

    // The tiles in rail order (object name "railItem", tooltip the label).
    QList<QToolButton *> tiles() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildRail();
    void open(int section);
    void fitIcons();
    void followPointer();

    AccountContext m_context;
    Sections m_sections;
    ScreenLoader *m_futureGT;
    QTimer *m_pointerCheck;
};
