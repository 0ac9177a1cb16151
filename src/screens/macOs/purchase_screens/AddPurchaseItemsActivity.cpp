/*
 * Runs the Add Purchase Items screen. A loader first fetches the categories from the main box,
 * then the products from the server and then the order's header, and only then builds the page.
 * The grid model holds every product; indexVendorProducts and scope narrow it to this vendor and,
 * after a chip tap, to one category, and the search filters within that. The cart beside the grid
 * sits in its own loader, is reloaded after each line entry, and has its details requests passed
 * on as detailsWanted.
 */
#include "AddPurchaseItemsActivity.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "widgets/GlyphIcon.h"
#include "LongText.h"
#include "JsonText.h"
#include "PurchaseOrderRecord.h"
#include "ScreenLoader.h"
#include "dailogs/PurchaseAlterBox.h"
#include "functions/BoxAccess.h"
#include "local/PurchasesItemsInAddZone.h"
#include "purchaseItemsTree.h"
#include "screens/macOs/invoice_screens/ProductGridModel.h"
#include "screens/macOs/invoice_screens/ProductGridView.h"
#include "widgets/ChipRow.h"
#include "widgets/SearchField.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AddPurchaseItemsActivity::AddPurchaseItemsActivity(const AccountContext &context, const QString &idpo_SID,
                                                   const QString &vendorID, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Add Purchase Items"), Page::Pushed, parent), m_context(context),
      m_idpo_SID(idpo_SID), m_vendorID(vendorID), m_model(new ProductGridModel(this))
{
    // getItems receives the loader's done callback to call when loading ends; ItemsAddPage makes
    // the page widget.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getItems(std::move(done)); },
                                [this] { return ItemsAddPage(); });
    setBody(m_loader);
}

PurchasesItemsInAddZone *AddPurchaseItemsActivity::cartZone() const
{
    // Null before the page is built, once the zone loader is destroyed, or when its content is not
    // a PurchasesItemsInAddZone.
    return m_zoneLoader ? qobject_cast<PurchasesItemsInAddZone *>(m_zoneLoader->content()) : nullptr;
}

void AddPurchaseItemsActivity::getItems(std::function<void()> done)
{
    // Reset first so a reload starts from no products, no categories, no vendor index and no chip
    // chosen.
    m_model->setProducts(std::shared_ptr<const RecordTable>());
    m_vendorRows.clear();
    m_vendorCategories.clear();
    m_categories.clear();
    m_chipIndex = 0;
    m_categoryId = QStringLiteral("0");
    m_chipTapped = false;
    const QString box = QStringLiteral("DovrelantBox");
    BoxAccess::open(
        box, this,
        [this, box, done] {
            // Read on a worker: the categories' names may be of any length.
            BoxAccess::getOffThread(box, QStringLiteral("catList"), this, [this, done](const std::optional<QJsonValue> &list) {
                if (!list || !list->isArray()) {
                    // Without the reference data there is nothing to pick from.
                    DebugLog::write(QStringLiteral("Add Purchase Items: no category list in the box"));
                    done();
                    return;
                }
                // Categories are kept in the list's order; chip indexes later point into this
                // list.
                for (const auto &c : list->toArray())
                    m_categories.append(c.toObject());
                ApiClient::postList(QStringLiteral("customSync/syncvaratiesAll.php"), ApiClient::sessionFields(m_context),
                                QStringLiteral("varatiesData"), ProductGridModel::columns(), this,
                                [this, done](const ApiReply &reply, std::shared_ptr<const RecordTable> table) {
                                    const QJsonValue products = reply.json.value(QStringLiteral("varatiesData"));
                                    // indexVendorProducts must run after setProducts, since it
                                    // reads the loaded rows, and before setScope, which uses its
                                    // lists.
                                    if (reply.succeeded() && products.isArray()) {
                                        m_model->setProducts(std::move(table));
                                        indexVendorProducts();
                                        m_model->setScope(scope());
                                        DebugLog::write(QStringLiteral("Total Items : ")
                                                        + QString::number(m_model->rowCount()));
                                    } else if (reply.arrived()) {
                                        // Only replies that arrived are logged, whether they
                                        // failed or lacked a list.
                                        DebugLog::error(QStringLiteral(" ")
                                                        + (reply.succeeded() ? QStringLiteral("varatiesData is not a list")
                                                                             : reply.describeFailure()));
                                    }
                                    // Reached on success and failure alike: the signal fires and
                                    // the header is still read before done.
                                    emit productsArrived();
                                    readHeader(done);
                                });
            });
        },
        [done](const QString &error) {
            DebugLog::error(QStringLiteral(" opening DovrelantBox: ") + error);
            done();
        });
}

void AddPurchaseItemsActivity::readHeader(std::function<void()> done)
{
    // Sends the session texts by hand, along with action 1, the device udid and the order's
    // idpo_SID.
    const FormFields fields = {{"userNum", m_context.userNum}, {"accNum", m_context.accNum},
                               {"token", m_context.token},     {"action", "1"},
                               {"udid", ApiClient::udid()},    {"idpo_SID", m_idpo_SID}};
    ApiClient::post(QStringLiteral("purchases/getPurchaseStatus.php"), fields, this, [this, done](const ApiReply &reply) {
        const QJsonValue rows = reply.json.value(QStringLiteral("accData"));
        // Only the first row is read; an empty or missing accData gives an empty object, which
        // fails the check below.
        const QJsonObject row = rows.toArray().at(0).toObject();
        namespace R = PurchaseOrderRecord;
        // The header is taken only when status and odate are texts; otherwise m_header keeps what
        // it held.
        if (reply.succeeded() && JsonText::isText(row, R::status) && JsonText::isText(row, R::odate)) {
            auto t = [&](const QString &key) { return JsonText::of(row, key); };
            m_header = {t(R::porep), t(R::odate), t(R::poNum), t(R::producer), t(R::phone1)};
        } else if (reply.arrived()) {
            DebugLog::error(QStringLiteral(" purchases/getPurchaseStatus.php: ")
                            + (reply.succeeded() ? QStringLiteral("no order row") : reply.describeFailure()));
        }
        // Called for every reply, so loading ends even when the header could not be read.
        done();
    });
}

void AddPurchaseItemsActivity::indexVendorProducts()
{
    m_vendorRows.clear();
    m_vendorCategories.clear();
    // m_vendorRows and m_vendorCategories grow together, so index i of one matches index i of the
    // other; rows are positions among the loaded products.
    for (int i = 0; i < m_model->loadedCount(); ++i) {
        if (m_model->loadedText(ProductGridModel::Vendor, i) == m_vendorID) {
            m_vendorRows.append(i);
            m_vendorCategories.append(m_model->loadedText(ProductGridModel::Category, i));
        }
    }
}

QList<int> AddPurchaseItemsActivity::scope() const
{
    if (!m_chipTapped)
        return m_vendorRows;
    // Example: vendor rows 4, 9 and 12 in categories 2, 3 and 2, with category 2 tapped, give rows
    // 4 and 12.
    QList<int> rows;
    for (qsizetype i = 0; i < m_vendorRows.size(); ++i)
        if (m_vendorCategories[i] == m_categoryId)
            rows.append(m_vendorRows[i]);
    return rows;
}

QWidget *AddPurchaseItemsActivity::ItemsAddPage()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);

    auto *left = new QVBoxLayout;
    m_chips = new ChipRow(page);
    m_chips->setObjectName(QStringLiteral("categoryChips"));
    QStringList names;
    for (const auto &c : std::as_const(m_categories))
        names << JsonText::of(c, QStringLiteral("categoryName"));
    m_chips->setLabels(names);
    // Restores the chip index kept in m_chipIndex, which getItems resets to 0.
    m_chips->setSelected(m_chipIndex);
    connect(m_chips, &ChipRow::tapped, this, &AddPurchaseItemsActivity::_onTapItem);
    left->addWidget(m_chips);
    m_search = new SearchField(QStringLiteral("Item code or name"), page);
    m_search->setObjectName(QStringLiteral("productSearch"));
    // Each keystroke filters the model within its current scope.
    connect(m_search, &QLineEdit::textChanged, this, &AddPurchaseItemsActivity::filterItems);
    left->addWidget(m_search);
    m_grid = new ProductGridView(page);
    m_grid->setObjectName(QStringLiteral("purchaseGrid"));
    m_grid->setStyleSheet(QStringLiteral("QListView { background: #eeeeee; }"));
    auto *tile = new purchaseItemsTree(m_grid);
    m_grid->setItemDelegate(tile);
    m_grid->setModel(m_model);
    // The tile's add button passes the model row of the tapped product.
    connect(tile, &purchaseItemsTree::addClicked, this, [this](const QModelIndex &index) { openLineEntry(index.row()); });
    left->addWidget(m_grid, 1);
    // The grid side takes six parts of width to the right side's two; on the right, the header
    // gets one part of height to the cart's five.
    row->addLayout(left, 6);

    auto *right = new QVBoxLayout;
    right->addWidget(headerPanel(), 1);
    // An empty load function is passed; the builder makes a new zone for this order and vendor
    // each time it runs and forwards its detailsWanted as this screen's signal.
    m_zoneLoader = new ScreenLoader({},
                                    [this] {
                                        auto *zone = new PurchasesItemsInAddZone(m_idpo_SID, m_vendorID, m_context);
                                        connect(zone, &CartZone::detailsWanted, this,
                                                &AddPurchaseItemsActivity::detailsWanted);
                                        return zone;
                                    },
                                    page);
    right->addWidget(m_zoneLoader, 5);
    row->addLayout(right, 2);
    emit gridReady();
    return page;
}

QWidget *AddPurchaseItemsActivity::headerPanel()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("purchaseHeader"));
    auto *col = new QVBoxLayout(box);
    // Each text ends with "…" in the panel's two parts of eight.
    auto line = [&](const QString &text, const char *name, bool bold = false) {
        auto *l = new ElidingLabel(text, box);
        l->setObjectName(QLatin1String(name));
        if (bold)
            l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        col->addWidget(l);
    };
    // The texts come from m_header and are empty when readHeader has not filled it.
    line(QStringLiteral("Vendor : ") + m_header.producer, "headerVendor", true);
    line(QStringLiteral("Contact : ") + m_header.phone1, "headerContact");
    line(QStringLiteral("Po Num # : ") + m_header.poNum, "headerPoNum");
    line(QStringLiteral("Date : ") + m_header.odate, "headerDate");
    line(QStringLiteral("Sales Rep : ") + m_header.porep, "headerRep");
    auto *rule = new QFrame(box);
    rule->setFrameShape(QFrame::HLine);
    col->addWidget(rule);
    auto *heading = new QHBoxLayout;
    heading->addStretch();
    auto *icon = new QLabel(box);
    // The heading's icon is drawn as an 18 by 18 pixmap.
    icon->setPixmap(GlyphIcon::icon(0xF07A, QColor(0x21, 0x21, 0x21)).pixmap(18, 18));
    heading->addWidget(icon);
    heading->addWidget(new QLabel(QStringLiteral("Items In Cart"), box));
    heading->addStretch();
    col->addLayout(heading);
    return box;
}

void AddPurchaseItemsActivity::_onTapItem(int index)
{
    // An out-of-range index changes nothing, including when no categories are loaded.
    if (index < 0 || index >= m_categories.size())
        return;
    m_chipIndex = index;
    // forField reads categoryNum_SID; scope compares it with each vendor product's Category text.
    m_categoryId = JsonText::forField(m_categories[index], QStringLiteral("categoryNum_SID"));
    m_chipTapped = true;
    // The new category shows whole; the search text stays as it was typed.
    m_model->setScope(scope());
}

void AddPurchaseItemsActivity::filterItems(const QString &text)
{
    // Only the model filters here; the chip scope is left as it stands.
    m_model->filter(text);
}

void AddPurchaseItemsActivity::_updateItems(const QString &)
{
    // The zone loader is gone once the page is destroyed; then nothing is reloaded.
    if (m_zoneLoader)
        m_zoneLoader->reload();
}

void AddPurchaseItemsActivity::openLineEntry(int row)
{
    const QJsonObject product = m_model->productAt(row);
    // The entry box may answer after this screen is gone; the guarded pointer turns the callback
    // into a no-op then.
    QPointer<AddPurchaseItemsActivity> self(this);
    // The box is anchored on the grid's viewport, or on the screen itself before a grid exists.
    PurchaseAlterBox::openSoldAddItem(m_idpo_SID, JsonText::forField(product, QStringLiteral("varietyNum_SID")), product,
                                      m_grid ? m_grid->viewport() : static_cast<QWidget *>(this),
                                      [self](const QString &text) {
                                          if (self)
                                              self->_updateItems(text);
                                      });
}
