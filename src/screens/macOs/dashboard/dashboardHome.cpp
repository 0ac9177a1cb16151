/*
 * Builds the dashboard screen. A ScreenLoader first prepares the order-card glyphs and runs the
 * state's load, then calls buildView, which returns either the sales layout or, for warehouse
 * accounts, a layout with the invoice and purchase-order grids side by side. Both layouts stack an
 * upper band (logo and names, then actions or a welcome line, then the quick report) above the
 * grids, at a 1:2 height ratio. The view is rebuilt on refresh, and on resize when the size-class
 * key recorded at build changes. Taps on order cards, the quick-invoice button and the pick-sheet
 * button lead to other screens or to the batch.
 */
#include "dashboardHome.h"

#include "screens/macOs/dashboard/PickSheetBatch.h"

#include "DashboardLayout.h"
#include "AppFonts.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "Navigator.h"
#include "OrderGridModel.h"
#include "OrderCardDelegate.h"
#include "OrderGridView.h"
#include "QuickReport.h"
#include "RecordText.h"
#include "ScreenLoader.h"
#include "_dashboardHomeState.h"
#include "screens/macOs/customers_screen/AddNewCustomer.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicePages.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/purchase_screens/PurchaseOrderStatus.h"
#include "widgets/CustomerSelectorDialog.h"
#include "widgets/GlyphIcon.h"
#include "LongText.h"

#include <QFile>
#include <QPixmapCache>
#include <QImage>
#include <QPointer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoreApplication>
#include <QThreadPool>
#include <utility>

namespace {
QFont styled(const char *family, int pixelSize, bool bold = false)
{
    // Loads the app fonts before a family is named; a pixel size of 0 or less keeps the font's
    // default size.
    AppFonts::load();
    QFont f{QLatin1String(family)};
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Account and user names end with "…" in their third of the band.
QLabel *centred(const QString &text, const QFont &f, QWidget *parent = nullptr)
{
    auto *label = new ElidingLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(f);
    return label;
}

// The logo is a large picture: decoded once per run, on the shared pool
// from the first dashboard on, so the view's build does not wait for it. A
// view built sooner shows it when it comes. Everything but the decoding is
// on the window's thread; the pool's tasks end before the application
// object goes.
struct Logo
{
    // Set by the first startLogo call so the picture is decoded only once.
    bool started = false;
    // True once image holds the decoded picture; until then new labels are queued in waiting.
    bool ready = false;
    QImage image;
    QList<std::pair<QPointer<QLabel>, int>> waiting; // labels built sooner, and their heights
};

Logo &keptLogo()
{
    // A function-local static, so every dashboard in the run shares one Logo.
    static Logo kept;
    return kept;
}

QPixmap logoAtHeight(const QImage &picture, int height)
{
    // One cache key per height. Each height is scaled once and later views reuse the pixmap, so
    // heights 64 and 72 make two entries.
    const QString key = QStringLiteral("dashboard-logo-%1").arg(height);
    QPixmap scaled;
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    // A picture that failed to decode gives an empty pixmap, which callers skip.
    if (picture.isNull())
        return {};
    scaled = QPixmap::fromImage(picture.scaledToHeight(height, Qt::SmoothTransformation));
    QPixmapCache::insert(key, scaled);
    return scaled;
}

void startLogo()
{
    // exchange returns the old flag, so only the first call goes on to queue the decode.
    if (std::exchange(keptLogo().started, true))
        return;
    QThreadPool::globalInstance()->start([] {
        // Decoding and conversion happen on the pool thread as a QImage; the pixmap is made later,
        // on the application's thread.
        const QImage image = QImage(QStringLiteral(":/assets/logos/DOVRELANT.png"))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCoreApplication *app = QCoreApplication::instance();
        // With no application object there is nothing to deliver to, so the decoded image is
        // dropped.
        if (!app)
            return;
        // Queued to the application object, so the Logo state and the labels are touched only on
        // that object's thread.
        QMetaObject::invokeMethod(
            app,
            [image] {
                Logo &l = keptLogo();
                l.image = image;
                l.ready = true;
                // The waiting list is swapped out for an empty one, and QPointer skips labels that
                // were deleted along with an older view.
                for (const auto &[label, height] : std::exchange(l.waiting, {}))
                    if (label)
                        if (const QPixmap picture = logoAtHeight(l.image, height); !picture.isNull())
                            label->setPixmap(picture);
            },
            Qt::QueuedConnection);
    });
}

// Shows the logo in `label` at `height`, now or once it is decoded.
void showLogo(QLabel *label, int height)
{
    startLogo();
    Logo &l = keptLogo();
    if (!l.ready) {
        // Parked with its height, so the label is filled once the decode finishes.
        l.waiting.append({QPointer<QLabel>(label), height});
        return;
    }
    if (const QPixmap picture = logoAtHeight(l.image, height); !picture.isNull())
        label->setPixmap(picture);
}

QFrame *line(QFrame::Shape shape)
{
    auto *l = new QFrame;
    l->setFrameShape(shape);
    l->setStyleSheet(QStringLiteral("color: #9e9e9e;"));
    return l;
}
} // namespace

dashboardHome::dashboardHome(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Dashboard"), parent), m_context(context),
      m_state(new _dashboardHomeState(context, this)),
      m_downloadDataInstance(new ScreenLoader([this](ScreenLoader::Done done) {
                                                  // The loader's first function starts the load and
                                                  // passes done on; its second builds the view once
                                                  // done has run.
                                                  prepareCards();
                                                  m_state->downloadData(done);
                                              },
                                              [this] { return buildView(); }, this))
{
    // Starts the logo decode while the data loads, so it is often ready before the view is built.
    startLogo();
    connect(addRefreshButton(), &QToolButton::clicked, this, &dashboardHome::refresh);
    setBody(m_downloadDataInstance);
}

void dashboardHome::refresh()
{
    m_downloadDataInstance->reload();
}

void dashboardHome::prepareCards()
{
    // The load leaves the window idle: its glyphs are ready when the cards
    // come. The grid's width is about the window's less the rail and margins.
    const int w = window()->width();
    // Example: a 1300-pixel window gives 1300 × 12 / 13 - 40 = 1160 pixels for the grid.
    OrderCardDelegate::prepareGlyphs(
        OrderGridView::cellFor(w * 12 / 13 - 40, DashboardLayout::openOrderColumns(w, m_context.accountLevel)), this);
}

QString dashboardHome::layoutKey() const
{
    const int w = window()->width();
    // The key joins the grid's column count, the compact-report flag and the account-name size; a
    // change in any of them calls for a new view.
    return QStringLiteral("%1/%2/%3").arg(DashboardLayout::openOrderColumns(w, m_context.accountLevel))
        .arg(DashboardLayout::compactReport(w))
        .arg(DashboardLayout::accountNameSize(w));
}

void dashboardHome::resizeEvent(QResizeEvent *event)
{
    MainScreenFrame::resizeEvent(event);
    // The views follow the window's size classes; rebuild only when one changes.
    if (!m_downloadDataInstance->isLoading() && m_downloadDataInstance->content() && layoutKey() != m_builtFor)
        m_downloadDataInstance->rebuild();
}

QWidget *dashboardHome::buildView()
{
    // Recorded before building, so resizeEvent compares against this build.
    m_builtFor = layoutKey();
    const QSize window = this->window()->size();
    return DashboardLayout::isWarehouse(m_context.accountLevel) ? WhDashBoard(window) : newDashWithOrders(window);
}

QWidget *dashboardHome::bands(QWidget *upper, QWidget *lower)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(8, 8, 8, 0);
    // The upper band takes one share of the height and the grids two, with a horizontal rule
    // between them.
    column->addWidget(upper, 1);
    column->addWidget(line(QFrame::HLine));
    column->addWidget(lower, 2);
    return view;
}

QWidget *dashboardHome::newDashWithOrders(QSize window)
{
    auto *upper = new QWidget;
    upper->setObjectName(QStringLiteral("salesView"));
    auto *row = new QHBoxLayout(upper);
    row->addWidget(showCompanyInfo(window), 1);
    row->addWidget(StartNewOrder(), 1);
    row->addWidget(new QuickReport(*m_state, DashboardLayout::compactReport(window.width())), 1);
    QWidget *view = bands(upper, tableView(window));
    view->setObjectName(QStringLiteral("salesView"));
    return view;
}

QWidget *dashboardHome::WhDashBoard(QSize window)
{
    auto *upper = new QWidget;
    auto *row = new QHBoxLayout(upper);
    row->addWidget(showCompanyInfo(window), 1);
    row->addWidget(centred(QStringLiteral("Welcome to Warehouse Portal"), styled("Montserrat", 18)), 1);
    row->addWidget(new QuickReport(*m_state, DashboardLayout::compactReport(window.width())), 1);
    auto *lower = new QWidget;
    auto *grids = new QHBoxLayout(lower);
    grids->setContentsMargins(0, 0, 0, 0);
    grids->addWidget(tableView(window), 1);
    grids->addWidget(line(QFrame::VLine));
    grids->addWidget(tableViewWareHouse(window), 1);
    QWidget *view = bands(upper, lower);
    view->setObjectName(QStringLiteral("warehouseView"));
    return view;
}

QWidget *dashboardHome::showCompanyInfo(QSize window)
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->addStretch(1);
    auto *logo = new QLabel;
    logo->setAlignment(Qt::AlignCenter);
    // The logo is 8% of the window height, at least 16: a 900-pixel window gives 72, and a
    // 150-pixel window gives 12, raised to 16.
    const int height = qMax(16, window.height() * 8 / 100);
    showLogo(logo, height);
    logo->setFixedHeight(height);
    column->addWidget(logo);
    auto *name = centred(m_context.accName, styled("Montserrat", DashboardLayout::accountNameSize(window.width())));
    name->setObjectName(QStringLiteral("accountName"));
    column->addWidget(name);
    // Pixel size 0 leaves the user name at the font's default size.
    column->addWidget(centred(m_context.userName, styled("Montserrat", 0)));
    column->addStretch(1);
    return block;
}

QWidget *dashboardHome::StartNewOrder()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->addStretch(1);
    auto *quick = new QPushButton(GlyphIcon::icon(0xF543, Qt::black), QStringLiteral("Quick Invoice"));
    auto *print = new QPushButton(GlyphIcon::icon(0xF02F, Qt::black), QStringLiteral("Print All PickSheets"));
    for (QPushButton *b : {quick, print}) {
        b->setFont(styled("Montserrat", 18));
        b->setIconSize(QSize(24, 24));
        column->addWidget(b, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    connect(quick, &QPushButton::clicked, this, [this] { showCustomerSelector(); });
    connect(print, &QPushButton::clicked, this, &dashboardHome::_generatePickSheets);
    return block;
}

QWidget *dashboardHome::grid(const QString &heading, OrderGridModel *model, int columns)
{
    if (model->rowCount() == 0) {
        // No view takes an empty model, so it is deleted here and a placeholder label shows
        // instead.
        delete model;
        return centred(QStringLiteral("No Active Orders"), styled("Poppins", 18));
    }
    auto *area = new QWidget;
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 4, 0, 0);
    column->addWidget(new QLabel(heading));
    column->itemAt(0)->widget()->setFont(styled("Poppins", 18));
    auto *view = new OrderGridView(columns);
    view->setObjectName(model->kind() == OrderGridModel::Kind::Invoice ? QStringLiteral("openOrderGrid")
                                                                       : QStringLiteral("purchaseOrderGrid"));
    // From here the view owns the model, which is deleted with it.
    model->setParent(view);
    view->setModel(model);
    connect(view, &QListView::clicked, this, [this, model](const QModelIndex &index) {
        // The model's kind decides whether a tapped card opens an invoice screen or a purchase
        // screen.
        if (model->kind() == OrderGridModel::Kind::Invoice)
            openOrder(model->record(index.row()));
        else
            openPurchase(model->record(index.row()));
    });
    column->addWidget(view, 1);
    return area;
}

QWidget *dashboardHome::tableView(QSize window)
{
    return grid(QStringLiteral("Invoices"), new OrderGridModel(OrderGridModel::Kind::Invoice, m_state->openOrders),
                DashboardLayout::openOrderColumns(window.width(), m_context.accountLevel));
}

QWidget *dashboardHome::tableViewWareHouse(QSize window)
{
    return grid(QStringLiteral("Purchase Orders"),
                new OrderGridModel(OrderGridModel::Kind::Purchase, m_state->purchaseOrders),
                DashboardLayout::purchaseOrderColumns(window.width()));
}

void dashboardHome::openOrder(const QJsonObject &row)
{
    Navigator *nav = Navigator::of(this);
    // Without a navigator the tap does nothing.
    if (!nav)
        return;
    const QString id = JsonText::forField(row, QStringLiteral("invID_SID"));
    // A status that is not a whole number is not an open invoice: show its details.
    if (RecordText::statusCode(JsonText::of(row, QStringLiteral("invSystemStatus"))) == 1)
        nav->push(InvoicePages::addProducts(m_context, id));
    else
        nav->push(InvoicePages::details(m_context, id));
}

void dashboardHome::openPurchase(const QJsonObject &row)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    nav->push(PurchaseOrderStatus::pageFor(m_context, row));
}

CustomerSelectorDialog *dashboardHome::showCustomerSelector()
{
    auto *dialog = new CustomerSelectorDialog(
        m_state->shownCustomers,
        [this](const QString &text) {
            m_state->searchCustomers(text);
            return m_state->shownCustomers;
        },
        [this](const QJsonObject &customer, CustomerSelectorDialog *dlg) {
            // Both pointers are guarded because the dialog or this screen may be gone by the time
            // the reply arrives.
            QPointer<CustomerSelectorDialog> guard(dlg);
            QPointer<dashboardHome> self(this);
            const AccountContext &c = m_state->context;
            m_state->addNewInvoice(c.accNum, c.userNum, c.userName, c.token,
                                   JsonText::forField(customer, QStringLiteral("custId_SID")),
                                   [guard, self](const QVariantList &result) {
                                       // An empty list counts as failure, as do [false] and
                                       // [false, "", ""].
                                       const bool ok = !result.isEmpty() && result.first().toBool();
                                       if (!ok)
                                           DebugLog::write(QStringLiteral("Error"));
                                       // The dialog is closed after success and failure alike.
                                       if (guard) {
                                           guard->setBusy(false);
                                           guard->accept();
                                       }
                                       // Only on success, and only if the screen still exists,
                                       // does it go on to add products to the new invoice whose id
                                       // is result[1].
                                       if (ok && self)
                                           if (Navigator *nav = Navigator::of(self))
                                               nav->push(InvoicePages::addProducts(self->m_context, result.value(1).toString()));
                                   });
        });
    connect(dialog, &CustomerSelectorDialog::addCustomer, this, [this] {
        // Adding a customer opens a separate screen, and the dialog stays open.
        if (Navigator *nav = Navigator::of(this))
            nav->push(new AddNewCustomer(m_context));
    });
    dialog->open(this);
    return dialog;
}

void dashboardHome::_generatePickSheets()
{
    // One batch at a time: taps while one runs start nothing.
    if (m_state->pickSheetBusy)
        return;
    // The busy flag is set before the batch starts. The batch's completion callback clears it
    // through a guarded pointer, and a failed start clears it at once.
    m_state->pickSheetBusy = true;
    QPointer<dashboardHome> self(this);
    if (!PickSheetBatch::start(m_context, this, [self] {
            if (self)
                self->m_state->pickSheetBusy = false;
        }))
        m_state->pickSheetBusy = false;
}
