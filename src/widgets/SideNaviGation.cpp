#include "SideNaviGation.h"

#include "GlyphIcon.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "functions/clearStorge.h"
#include "DebugLog.h"
#include "screens/macOs/attendance_screens/AttendanceHomePage.h"
#include "screens/macOs/category_screens/categoryHomePage.h"
#include "screens/macOs/customers_screen/customerHomePage.h"
#include "screens/macOs/dashboard/dashboardHome.h"
#include "screens/macOs/drivers_screens/DriverHomePage.h"
#include "screens/macOs/inventory_screens/InventoryHomePage.h"
#include "screens/macOs/invoice_screens/InvoicesHomePage.h"
#include "screens/macOs/purchase_screens/PurchaseHomePage.h"
#include "screens/macOs/report_screens/ReportsHomePage.h"
#include "screens/macOs/routes_screens/RoutesHomePage.h"
#include "screens/macOs/settings_panel/WindowsSettingsHome.h"
#include "screens/macOs/vendor_screen/VendorHomePage.h"

#if __has_include("screens/macOs/extra_screens/AccountSelector.h")
#include "screens/macOs/extra_screens/AccountSelector.h"
#endif

#include <QFrame>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Build = QWidget *(*)(const AccountContext &);

struct RailItem
{
    const char *label;
    char32_t glyph;
    QStringList seenBy;    // empty: every level, any other text included
    QStringList dividerBy; // empty with hasDivider: every level
    bool hasDivider;
    Build build;           // null: "Change Account"
};

template <class Screen>
QWidget *make(const AccountContext &c)
{
    return new Screen(c);
}

const QStringList L12 = {QStringLiteral("1"), QStringLiteral("2")};
const QStringList L124 = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
const QStringList L1234 = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
const QStringList L1 = {QStringLiteral("1")};

const QList<RailItem> &railItems()
{
    static const QList<RailItem> items = {
        {"Dashboard", 0xE1B0, {}, {}, false, make<dashboardHome>},
        {"Customers", 0xF0C0, L12, L12, true, make<customerHomePage>},
        {"Inventory", 0xF187, L124, L124, true, make<InventoryHomePage>},
        {"Invoices", 0xF571, L1234, L1234, true, make<InvoicesHomePage>},
        {"Purchases", 0xF07A, L1234, L1234, true, make<PurchaseHomePage>},
        {"Vendors", 0xF54E, L124, L124, true, make<VendorHomePage>},
        {"Reports", GlyphIcon::regular(0xF15C), L124, L124, true, make<ReportsHomePage>},
        {"Categories", 0xF03A, L12, L12, true, make<categoryHomePage>},
        {"Routes", 0xF4D7, L124, L124, true, make<RoutesHomePage>},
        {"Drivers", 0xF0D1, L124, L124, true, make<DriverHomePage>},
        {"Attendance", 0xF4FD, {}, L124, true, make<AttendanceHomePage>},
        {"Settings", 0xF013, L1, L1, true, make<WindowsSettingsHome>},
        {"Change Account", 0xF363, {}, {}, true, nullptr},
    };
    return items;
}

bool sees(const QStringList &levels, const QString &level)
{
    return levels.isEmpty() || levels.contains(level);
}

SideNaviGation::ScreenFactory &accountSelectorFactory()
{
#if __has_include("screens/macOs/extra_screens/AccountSelector.h")
    static SideNaviGation::ScreenFactory factory = [] { return static_cast<QWidget *>(new AccountSelector); };
#else
    static SideNaviGation::ScreenFactory factory;
#endif
    return factory;
}

const QColor iconGrey(0x42, 0x42, 0x42);
} // namespace

SideNaviGation::SideNaviGation(const AccountContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_futureGT(new ScreenLoader({}, [this] { return buildRail(); }, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_futureGT);
    connect(m_futureGT, &ScreenLoader::loaded, this, &SideNaviGation::fitIcons);
}

void SideNaviGation::setAccountSelectorFactory(ScreenFactory factory)
{
    accountSelectorFactory() = std::move(factory);
}

QWidget *SideNaviGation::buildRail()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#railPanel { background: white; }"));
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("railPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(24 + 25); // the header: no top inset on the desktop
    const QString &level = m_context.accountLevel;
    const auto &items = railItems();
    for (int i = 0; i < items.size(); ++i) {
        const RailItem &item = items[i];
        if (!sees(item.seenBy, level))
            continue;
        if (item.hasDivider && sees(item.dividerBy, level)) {
            auto *line = new QFrame;
            line->setObjectName(QStringLiteral("railDivider"));
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: #e0e0e0; border: none;"));
            column->addWidget(line);
        }
        auto *tile = new QToolButton;
        tile->setObjectName(QStringLiteral("railItem"));
        tile->setToolTip(QString::fromUtf8(item.label));
        tile->setAccessibleName(QString::fromUtf8(item.label));
        tile->setIcon(GlyphIcon::icon(item.glyph, iconGrey));
        tile->setAutoRaise(true);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tile->setStyleSheet(QStringLiteral("QToolButton { background: white; border: none; padding: 8px; }"
                                           "QToolButton:hover { background: #f2f2f2; }"));
        connect(tile, &QToolButton::clicked, this, [this, i] { open(i); });
        column->addWidget(tile);
    }
    column->addStretch(1);
    scroll->setWidget(panel);
    return scroll;
}

QList<QToolButton *> SideNaviGation::tiles() const
{
    if (!m_futureGT->content())
        return {};
    return m_futureGT->content()->findChildren<QToolButton *>(QStringLiteral("railItem"));
}

void SideNaviGation::open(int item)
{
    const RailItem &entry = railItems()[item];
    if (!entry.build) {
        changeAccount();
        return;
    }
    if (Navigator *nav = Navigator::of(this))
        nav->replaceStack(entry.build(m_context));
}

void SideNaviGation::changeAccount()
{
    clearStorge::dataClear();
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    if (!accountSelectorFactory()) {
        DebugLog::error(QStringLiteral("Change Account: no account selector registered"));
        return;
    }
    nav->replaceStack(accountSelectorFactory()());
}

void SideNaviGation::fitIcons()
{
    const int side = qMax(16, window()->height() * 4 / 100);
    for (QToolButton *tile : tiles())
        tile->setIconSize(QSize(side, side));
}

void SideNaviGation::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitIcons();
}

void SideNaviGation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitIcons();
}
