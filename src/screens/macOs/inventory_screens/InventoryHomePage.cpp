/*
 * Builds the inventory screen. A ScreenLoader first reads the items and vendor lists from the main
 * box and prepares the brand model off the GUI thread. It then builds the page: vendor chips, a
 * search field and a card grid over that model. A chip tap or a change of search text each replace
 * the model's shown rows. Clicks on the grid viewport reach the event filter and, by the card area
 * hit, push a variety list or a brand edit screen. Arrived logos repaint only the visible cards
 * using them, and adding a brand or pressing refresh reloads everything.
 */
#include "InventoryHomePage.h"

#include "AddNewItem.h"
#include "BrandGridModel.h"
#include "JsonText.h"
#include "OffThread.h"
#include "Navigator.h"
#include "PictureAddress.h"
#include "PictureCache.h"
#include "ScreenLoader.h"
#include "editItemDetail.h"
#include "itemsTreeView.h"
#include "support/CatalogueData.h"
#include "widgets/CellGridView.h"
#include "widgets/ChipRow.h"
#include "widgets/SearchField.h"
#include "viewItemVaraties.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

InventoryHomePage::InventoryHomePage(const AccountContext &ctx, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Inventory"), parent), m_model(new BrandGridModel(this)),
      m_cards(new itemsTreeView(this))
{
    auto *add = addTitleButton(QStringLiteral("Add Brand"), 0xF067);
    add->setObjectName(QStringLiteral("addBrandButton"));
    auto *refresh = addRefreshButton();
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getInventoryAndVendor(done); },
                                [this] { return viewInventoryPage(); });
    setBody(m_loader);
    connect(refresh, &QToolButton::clicked, m_loader, &ScreenLoader::reload);
    connect(add, &QPushButton::clicked, this, [this] {
        auto *form = new AddNewItem(context());
        // However the form closes, the page reads the box again.
        connect(form, &QObject::destroyed, m_loader, &ScreenLoader::reload);
        if (auto *nav = Navigator::of(this))
            nav->push(form);
    });
    // A logo that arrives repaints the cards shown with it, not the grid.
    connect(&PictureCache::instance(), &PictureCache::arrived, this, [this](const QUrl &url) {
        // The grid exists only once the page is built, and logos can arrive before that.
        if (!m_grid)
            return;
        const QRect shown = m_grid->viewport()->rect();
        // Scanning starts at the row under the first cell's offset, or at row 0 when no cell is
        // there, and stops at the first cell below the viewport.
        const QModelIndex first = m_grid->indexAt(QPoint(CellGridView::gap, CellGridView::gap));
        for (int row = first.isValid() ? first.row() : 0; row < m_model->rowCount(); ++row) {
            const QModelIndex at = m_model->index(row, 0);
            const QRect cell = m_grid->visualRect(at);
            if (cell.top() > shown.bottom())
                break;
            const QString file = at.data(BrandGridModel::ImageRole).toString();
            // The address is built the same way setAll asked for it, so an equal URL means the
            // same logo.
            if (!file.isEmpty() && PictureAddress::inFolder(QString(), file) == url)
                m_grid->update(at);
        }
    });
}

// Thresholds run from widest down, e.g. 1400 fails 1920, meets 1360 and gives 5 columns; any width
// under 1280, zero and negatives included, gives 3.
int InventoryHomePage::columnsFor(int width)
{
    if (width >= 1920)
        return 6;
    if (width >= 1360)
        return 5;
    if (width >= 1280)
        return 4;
    return 3;
}

void InventoryHomePage::getInventoryAndVendor(std::function<void()> done)
{
    // Emptying the model and vendors first means a failed read leaves an empty page rather than
    // stale brands; the chip and vendor choice go back to the first chip.
    m_model->setAll(BrandGridModel::Loaded{});
    m_vendors.clear();
    m_selectedChip = 0;
    m_selectedVendor = QStringLiteral("0");
    CatalogueData::readMainBox({QStringLiteral("items"), QStringLiteral("vendorList")}, this,
                               [this, done](const CatalogueData::Lists &lists) {
                                   const auto &items = lists.value(QStringLiteral("items"));
                                   const auto &vendors = lists.value(QStringLiteral("vendorList"));
                                   // If either list is missing, the loader is released with
                                   // nothing loaded.
                                   if (!items || !vendors) {
                                       done();
                                       return;
                                   }
                                   // The brand list is copied into the worker lambda so read,
                                   // which lowers every name, runs away from the window; the
                                   // second callback installs the result and only then calls done,
                                   // so the page is built once the model holds its rows.
                                   OffThread::run<BrandGridModel::Loaded>(
                                       this, [brands = *items] { return BrandGridModel::read(brands); },
                                       [this, vendors = *vendors, done](BrandGridModel::Loaded &loaded) {
                                           m_model->setAll(std::move(loaded));
                                           m_vendors = vendors;
                                           done();
                                       });
                               });
}

QWidget *InventoryHomePage::viewInventoryPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);

    m_chips = new ChipRow;
    m_chips->setObjectName(QStringLiteral("vendorChips"));
    QStringList producers;
    producers.reserve(m_vendors.size());
    // One chip per vendor record, labelled by its producer field, so chip index i matches
    // m_vendors[i].
    for (const QJsonObject &v : m_vendors)
        producers.append(JsonText::of(v, QStringLiteral("producer")));
    m_chips->setLabels(producers);
    // The first chip looks selected while every brand shows.
    m_chips->setSelected(m_selectedChip);
    connect(m_chips, &ChipRow::tapped, this, &InventoryHomePage::_onTapItem);
    column->addWidget(m_chips);

    m_search = new SearchField(QStringLiteral("Item code or name"));
    // The field keeps its text over a reload, without filtering by it.
    m_search->setText(m_searchText);
    connect(m_search, &QLineEdit::textChanged, this, &InventoryHomePage::filterItems);
    column->addWidget(m_search);

    m_grid = new CellGridView(&InventoryHomePage::columnsFor, 256);
    m_grid->setObjectName(QStringLiteral("brandGrid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(m_cards);
    const QColor ground(0xee, 0xee, 0xee);
    m_grid->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(ground.name()));
    m_cards->setGround(ground);
    // The cards cover their cells: the viewport is not filled under them first.
    m_grid->setOpaqueCells(true);
    // Clicks are read on the viewport rather than through selection, so the card area under the
    // pointer decides what opens.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &CellGridView::cellsChanged, m_cards, &itemsTreeView::setWindowWidth);
    // Each change of cells hands the delegate the new cell size and the viewport's pixel ratio.
    connect(m_grid, &CellGridView::cellsChanged, this,
            [this] { m_cards->prepareCards(m_grid->cellSize(), m_grid->viewport()->devicePixelRatioF()); });
    column->addWidget(m_grid, 1);
    return page;
}

void InventoryHomePage::_onTapItem(int index)
{
    // An index outside the vendor list, such as -1, is ignored and leaves chip and filter as they
    // were.
    if (index < 0 || index >= m_vendors.size())
        return;
    m_selectedChip = index;
    m_selectedVendor = JsonText::forField(m_vendors[index], QStringLiteral("vendorID_SID"));
    m_chips->setSelected(index);
    // A chip replaces any search filter, while the search text stays in the field.
    m_model->showVendor(m_selectedVendor);
}

void InventoryHomePage::filterItems(const QString &text)
{
    // The text is kept so a rebuilt page refills the field.
    m_searchText = text;
    m_model->search(text);
    // Before the page exists only the model is filtered.
    if (m_grid)
        m_grid->layOutNow();
}

bool InventoryHomePage::eventFilter(QObject *watched, QEvent *event)
{
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The position is in viewport coordinates, the same space indexAt and visualRect use.
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = m_grid->indexAt(pos);
        if (index.isValid())
            openCard(index.row(), int(itemsTreeView::hitTest(m_grid->visualRect(index), pos)));
    }
    // The event is passed on, never consumed, so the view still gets the release.
    return MainScreenFrame::eventFilter(watched, event);
}

void InventoryHomePage::openCard(int row, int area)
{
    // A row out of range gives an empty record, which is still pushed for Logo, Info or Edit.
    const QJsonObject record = m_model->record(row);
    auto *nav = Navigator::of(this);
    if (!nav)
        return;
    switch (itemsTreeView::Area(area)) {
    case itemsTreeView::Area::Logo:
    case itemsTreeView::Area::Info:
        nav->push(new viewItemVaraties(context(), record));
        break;
    case itemsTreeView::Area::Edit:
        nav->push(new editItemDetail(record, context()));
        break;
    case itemsTreeView::Area::None:
        break;
    }
}
