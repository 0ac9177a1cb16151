/*
 * Builds the "Add Products" screen for one invoice. The ScreenLoader is given a fetch and a page
 * builder: the fetch first loads the account's product list into the grid model, then reads the
 * invoice's header row, and calls done only after both replies. The page puts a searchable product
 * grid, painted card by card by itemsTreeWithStock, beside a header panel and the invoice's cart
 * zone. headerPanel copies m_header when it is built, so it shows whatever readHeader stored
 * before done. A card's add button opens the pricing dialog for that product, along with the
 * invoice customer's records.
 */
#include "AddInvoiceItems.h"
#include "PictureAddress.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "Navigator.h"
#include "widgets/LetterFallbackImage.h"
#include "ProductGridModel.h"
#include "ProductGridView.h"
#include "ScreenLoader.h"
#include "dailogs/SoldAlterBox.h"
#include "functions/BoxAccess.h"
#include "local/ItemsInAddZone.h"
#include "screens/macOs/inventory_screens/widgets/itemTreeWithStock.h"
#include "widgets/GlyphIcon.h"
#include "LongText.h"
#include "widgets/SearchField.h"
#include "box_json.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

AddInvoiceItems::AddInvoiceItems(const AccountContext &context, const QString &invID_SID, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Add Products"), Page::Pushed, parent), m_context(context),
      m_invID_SID(invID_SID),
      m_model(new ProductGridModel(this))
{
    // The first function is the fetch, which must call done when it finishes. The second builds
    // the page.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getItems(done); }, [this] { return ItemsAddPage(); });
    setBody(m_loader);
}

void AddInvoiceItems::getItems(std::function<void()> done)
{
    // The reply's "varatiesData" list is read into a RecordTable with the model's columns. The
    // callback runs whether the request succeeded or not.
    ApiClient::postList(QStringLiteral("customSync/syncvaratiesAll.php"), ApiClient::sessionFields(m_context),
                        QStringLiteral("varatiesData"), ProductGridModel::columns(), this,
                        [this, done](const ApiReply &reply, std::shared_ptr<const RecordTable> table) {
                            const QJsonValue list = reply.json.value(QStringLiteral("varatiesData"));
                            // A failed reply, or one whose list is not an array, gives the model a
                            // null table so no stale rows stay shown. Only three cases are logged:
                            // no reply at all, a success without an array, and an HTTP 200 that
                            // was not JSON.
                            if (!(reply.succeeded() && list.isArray())) {
                                table = nullptr;
                                if (!reply.arrived() || (reply.succeeded() && !list.isArray())
                                    || (reply.isHttp200() && !reply.isJson))
                                    DebugLog::error(QStringLiteral(" ") + reply.describeFailure());
                            }
                            // The header is read after the products in every case, so done is
                            // reached even when the product list failed.
                            m_model->setProducts(std::move(table));
                            emit productsArrived();
                            readHeader(done);
                        });
}

void AddInvoiceItems::readHeader(std::function<void()> done)
{
    // The invoice status request: the session fields, action "1" and this screen's invoice id.
    FormFields fields = {{"userNum", m_context.userNum}, {"accNum", m_context.accNum}, {"token", m_context.token},
                         {"action", "1"},                {"udid", ApiClient::udid()},   {"invID_SID", m_invID_SID}};
    ApiClient::post(QStringLiteral("invoices/getInvoiceStatus.php"), fields, this, [this, done](const ApiReply &reply) {
        const QJsonArray rows = reply.json.value(QStringLiteral("accData")).toArray();
        // m_header is replaced only when the first row has both status and date as text. Otherwise
        // it keeps its earlier values, which are empty on a first load, and the panel shows its
        // labels with empty values.
        if (reply.succeeded() && !rows.isEmpty()) {
            const QJsonObject row = rows.first().toObject();
            if (JsonText::isText(row, QStringLiteral("invSystemStatus")) && JsonText::isText(row, QStringLiteral("InvoiceDate"))) {
                auto t = [&](const char *k) { return JsonText::of(row, QString::fromLatin1(k)); };
                m_header = {t("salerep"), t("odate"), t("invoiceNum"), t("custName"), t("contactNumber"), t("custImg"),
                            t("custId_SID")};
            }
        } else if (!reply.succeeded() || rows.isEmpty()) {
            // Logs whether the server answered without a row or the request itself failed.
            DebugLog::error(QStringLiteral(" invoices/getInvoiceStatus.php: ")
                            + (reply.succeeded() ? QStringLiteral("no invoice row") : reply.describeFailure()));
        }
        // Called on every path, so the loader is never left waiting on this reply.
        done();
    });
}

QWidget *AddInvoiceItems::ItemsAddPage()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);

    auto *area = new QVBoxLayout;
    m_search = new SearchField(QStringLiteral("Search by Name or Code"), page);
    m_search->setObjectName(QStringLiteral("productSearch"));
    // Each keystroke refilters the model at once.
    connect(m_search, &QLineEdit::textChanged, this, &AddInvoiceItems::filterItems);
    area->addWidget(m_search);
    m_grid = new ProductGridView(page);
    // Parented to the grid, so the delegate goes away with it.
    auto *card = new itemsTreeWithStock(m_grid);
    m_grid->setItemDelegate(card);
    // The stock cards are kept whole on the grid's ground.
    m_grid->setOpaqueCells(true);
    m_grid->setModel(m_model);
    // The width given here scales the card title's font and is part of each card's cache key. A
    // change of width therefore repaints the cards rather than reusing the kept ones.
    connect(m_grid, &CellGridView::cellsChanged, card, &itemsTreeWithStock::setWindowWidth);
    connect(card, &itemsTreeWithStock::addClicked, this,
            [this](const QModelIndex &index, const QRect &) { openPricing(index.row()); });
    area->addWidget(m_grid, 1);
    row->addLayout(area, 6);

    auto *panel = new QVBoxLayout;
    panel->addWidget(headerPanel(), 1);
    // The cart zone works on the same invoice and account as this screen.
    m_zone = new ItemsInAddZone(m_invID_SID, m_context, page);
    connect(m_zone, &CartZone::detailsWanted, this, &AddInvoiceItems::detailsWanted);
    panel->addWidget(m_zone, 5);
    row->addLayout(panel, 2);
    // Emitted once the grid has its delegate and model, just before the page is handed back.
    emit gridReady();
    return page;
}

QWidget *AddInvoiceItems::headerPanel()
{
    auto *box = new QFrame;
    auto *col = new QVBoxLayout(box);
    auto *top = new QHBoxLayout;
    // The customer's name is the fallback shown until or unless the picture at the URL below
    // loads.
    auto *picture = new LetterFallbackImage(m_header.custName, 8, box);
    picture->setObjectName(QStringLiteral("customerPicture"));
    picture->setFixedSize(40, 40);
    // The customer's image name is looked up in the "CUSTOMERS/" folder.
    picture->setUrl(PictureAddress::inFolder(QStringLiteral("CUSTOMERS/"), m_header.custImg));
    top->addWidget(picture);
    // Each text ends with "…" in the panel's two parts of eight.
    auto *who = new QVBoxLayout;
    who->setSpacing(0);
    auto *client = new ElidingLabel(QStringLiteral("Client : ") + m_header.custName, box);
    client->setObjectName(QStringLiteral("headerClient"));
    QFont bold = client->font();
    bold.setBold(true);
    client->setFont(bold);
    who->addWidget(client);
    who->addWidget(new ElidingLabel(QStringLiteral("Contact : ") + m_header.contactNumber, box));
    top->addLayout(who, 1);
    col->addLayout(top);
    auto *facts = new QVBoxLayout;
    facts->setSpacing(0);
    // Each fact gets its own eliding label, stacked with no spacing.
    for (const QString &fact : {QStringLiteral("Invoice # : ") + m_header.invoiceNum, QStringLiteral("Date : ") + m_header.odate,
                                QStringLiteral("Sales Rep : ") + m_header.salerep})
        facts->addWidget(new ElidingLabel(fact, box));
    col->addLayout(facts);
    auto *rule = new QFrame(box);
    rule->setFrameShape(QFrame::HLine);
    col->addWidget(rule);
    auto *heading = new QHBoxLayout;
    heading->addStretch(1);
    auto *cart = new QLabel(box);
    cart->setPixmap(GlyphIcon::icon(0xF07A, QColor(0x42, 0x42, 0x42), 18).pixmap(18, 18)); // cart-shopping
    heading->addWidget(cart);
    heading->addWidget(new QLabel(QStringLiteral("Items In Cart"), box));
    heading->addStretch(1);
    col->addLayout(heading);
    return box;
}

void AddInvoiceItems::filterItems(const QString &text)
{
    // m_grid is a QPointer: it is null before the page is built or after the grid is destroyed,
    // and then only the model is filtered.
    m_model->filter(text);
    if (m_grid)
        m_grid->layOutNow();
}

// The text is ignored; the cart zone is refreshed with an empty string.
void AddInvoiceItems::_updateItems(const QString &)
{
    if (m_zone)
        m_zone->_updateUi(QString());
}

void AddInvoiceItems::openPricing(int row)
{
    // The product is copied now, so the callback still holds it after the box opens.
    const QJsonObject product = m_model->productAt(row);
    const QString box = QStringLiteral("DovrelantBox");
    const QString custId = m_header.custId_SID;
    // The callback runs once the box is open; the empty second argument means nothing is done if
    // opening fails.
    BoxAccess::open(
        box, this,
        [this, product, box, custId] {
            QList<QJsonObject> matching;
            // Without a customer id on the invoice, the pricing dialog gets an empty list.
            if (!custId.isEmpty()) {
                // Only the invoice's customer becomes JSON, not all of them at every press.
                const auto customers = BoxAccess::value(box, QStringLiteral("customers"));
                // Each customer's "custId_SID" is compared as text, and every match is added, so
                // duplicates in the box all reach the dialog.
                if (customers && customers->isList())
                    for (const vessa::BoxValue &c : customers->asList())
                        if (JsonText::of(BoxAccess::member(c, "custId_SID")) == custId)
                            matching.append(vessax::toJson(c).toObject());
            }
            // The dialog sits over the grid's viewport while the grid exists, otherwise over this
            // screen. Its callback refreshes the cart.
            SoldAlterBox::openPricingGen(m_invID_SID, product, m_grid ? m_grid->viewport() : this,
                                         [this](const QString &t) { _updateItems(t); }, matching);
        },
        {});
}
