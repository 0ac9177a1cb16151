/*
 * Lists the active categories of the main box, filters them as the search text changes, and opens
 * a details dialog when a row is tapped. The ScreenLoader first runs getLoading, which reads the
 * category list, keeps the active entries and builds the model off the GUI thread. It then calls
 * the build function, which wraps the long-lived view. In the dialog, "Edit Category" pushes a
 * rename screen. "Disable Category" posts a disable request and then a full catalogue download,
 * and the pressed button stays gated until that download finishes.
 */
#include "ListCategory.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "CategoryListModel.h"
#include "OffThread.h"
#include "CategoryRowDelegate.h"
#include "DebugLog.h"
#include "EditCategory.h"
#include "JsonText.h"
#include "ListSearch.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "Toast.h"
#include "screens/macOs/inventory_screens/support/CatalogueData.h"
#include "widgets/DetailsDialog.h"
#include "widgets/GlyphIcon.h"
#include "widgets/RowListFit.h"
#include "widgets/SearchField.h"
#include "widgets/SubmitGate.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ListCategory::ListCategory(const AccountContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_model(new CategoryListModel(this)),
      m_search(new SearchField(QStringLiteral("Search Category"))), m_view(new QListView)
{
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_search);
    m_view->setModel(m_model);
    auto *rows = new CategoryRowDelegate(m_view);
    m_view->setItemDelegate(rows);
    m_view->setUniformItemSizes(true);
    RowListFit::follow(m_view);
    m_view->setMouseTracking(true);
    m_view->setObjectName(QStringLiteral("categoryList"));
    // Owning the view here keeps it alive before the first build and between builds; addWidget in
    // each build reparents it into the new holder.
    m_view->setParent(this);
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getLoading(done); },
                                [this]() -> QWidget * {
                                    // The view outlives each build; the loader only shows it.
                                    auto *holder = new QWidget;
                                    auto *l = new QVBoxLayout(holder);
                                    l->setContentsMargins(0, 0, 0, 0);
                                    l->addWidget(m_view);
                                    return holder;
                                });
    column->addWidget(m_loader, 1);
    connect(m_loader, &ScreenLoader::loaded, this, &ListCategory::loaded);
    connect(m_search, &QLineEdit::textChanged, this, &ListCategory::filterItems);
    // The tapped row's record is taken from the model by row number, and the dialog is sized from
    // the top-level window.
    connect(rows, &CategoryRowDelegate::rowTapped, this, [this](const QModelIndex &i) {
        OpenPaxDialog(m_model->record(i.row()), window()->size());
    });
}

void ListCategory::getLoading(std::function<void()> done)
{
    CatalogueData::readMainBox({QStringLiteral("catList")}, this, [this, done](const CatalogueData::Lists &lists) {
        // Only entries whose status text is "1" count as active; a missing catList leaves the list
        // empty, and the loader still completes with an empty model.
        QList<QJsonObject> active;
        if (const auto &cats = lists.value(QStringLiteral("catList")))
            for (const QJsonObject &c : *cats)
                if (JsonText::of(c, QStringLiteral("status")) == QLatin1String("1"))
                    active.append(c);
        // active is captured by value so the worker reads its own list; the model is touched only
        // in the completion callback.
        OffThread::run<CategoryListModel::Loaded>(
            this, [active] { return CategoryListModel::read(active); },
            [this, done](CategoryListModel::Loaded &loaded) {
                m_model->setLoaded(std::move(loaded));
                // done is called after the model is filled, so the loader shows a view that
                // already holds the rows.
                done();
            });
    });
}

bool ListCategory::isNumeric(const QString &text)
{
    return ListSearch::isNumeric(text);
}

void ListCategory::filterItems(const QString &text)
{
    // Runs on every change of the search text, so the model refilters on each keystroke.
    m_model->filter(text);
}

OverlayDialog *ListCategory::OpenPaxDialog(const QJsonObject &original, const QSize &windowSize)
{
    // The dialog works on its own copy of the record.
    const QJsonObject record = QJsonDocument::fromJson(QJsonDocument(original).toJson()).object();
    // Each pair is a row label and the record key whose value is shown beside it.
    const DetailsDialog details = DetailsDialog::make(QStringLiteral("categoryDetails"), QStringLiteral("Category Details"),
                                                      record,
                                                      {{QStringLiteral("Name :"), QStringLiteral("categoryName")},
                                                       {QStringLiteral("categoryNum :"), QStringLiteral("categoryNum_SID")},
                                                       {QStringLiteral("Sequence :"), QStringLiteral("sequence")},
                                                       {QStringLiteral("Created :"), QStringLiteral("created_AT")},
                                                       {QStringLiteral("Parent :"), QStringLiteral("parent")}},
                                                      windowSize, 1.3);
    OverlayDialog *dialog = details.dialog;
    QVBoxLayout *col = details.column;
    auto *buttons = new QHBoxLayout;
    auto *edit = new QPushButton(GlyphIcon::icon(0xF044, Qt::white), QStringLiteral("Edit Category")); // pen-to-square
    edit->setObjectName(QStringLiteral("editCategory"));
    edit->setStyleSheet(QStringLiteral("background: #2e7d32; color: white; padding: 6px 14px;"));
    auto *disable = new QPushButton(GlyphIcon::icon(0xF05E, Qt::white), QStringLiteral("Disable Category")); // ban
    disable->setObjectName(QStringLiteral("disableCategory"));
    disable->setStyleSheet(QStringLiteral("background: #c62828; color: white; padding: 6px 14px;"));
    buttons->addStretch();
    buttons->addWidget(edit);
    buttons->addStretch();
    buttons->addWidget(disable);
    buttons->addStretch();
    col->addLayout(buttons);
    col->addStretch();

    connect(edit, &QPushButton::clicked, this, [this, dialog, record] {
        dialog->accept();
        // The dialog is closed first; if no Navigator is found, nothing is pushed.
        if (auto *nav = Navigator::of(this))
            nav->push(new EditCategory(m_ctx, JsonText::forField(record, QStringLiteral("categoryName")),
                                       JsonText::forField(record, QStringLiteral("categoryNum_SID"))));
    });
    // The button itself is passed as the origin so that disableCategory can gate it and anchor its
    // messages to it.
    connect(disable, &QPushButton::clicked, this, [this, record, disable] { disableCategory(record, disable); });
    dialog->open(this);
    return dialog;
}

void ListCategory::disableCategory(const QJsonObject &record, QWidget *origin)
{
    // Shut from the press until the download that follows is in, so it disables once.
    const QPointer<QAbstractButton> pressed = qobject_cast<QAbstractButton *>(origin);
    // A second press while the gate is shut returns here; an origin that is not a button is never
    // gated.
    if (pressed && !ButtonGate::press(pressed))
        return;
    DebugLog::write(QStringLiteral("SENDING REQ"));
    // Action "2" asks to disable the record's categoryNum_SID; the request also carries the
    // session's user, account and token and the device udid.
    FormFields fields = {{QStringLiteral("userNum"), m_ctx.userNum},
                         {QStringLiteral("accNum"), m_ctx.accNum},
                         {QStringLiteral("token"), m_ctx.token},
                         {QStringLiteral("action"), QStringLiteral("2")},
                         {QStringLiteral("udid"), ApiClient::udid()},
                         {QStringLiteral("categoryNum_SID"), JsonText::forField(record, QStringLiteral("categoryNum_SID"))}};
    QPointer<QWidget> where(origin);
    ApiClient::post(QStringLiteral("inventory/updateCatName.php"), fields, this, [this, where, pressed](const ApiReply &reply) {
        // If the button has been destroyed in the meantime, messages anchor to this list instead.
        const QWidget *anchor = where ? where.data() : static_cast<QWidget *>(this);
        // No reply, a reply that is not JSON, or a reply without a boolean status counts as the
        // server not responding; the button is reopened so the user can retry.
        if (!reply.arrived() || !reply.isJson || !reply.hasBool(QStringLiteral("status"))) {
            DebugLog::error(reply.describeFailure());
            Toast::error(anchor, QStringLiteral("Sorry, Server is not responding, Please try again later."));
            ButtonGate::open(pressed);
            return;
        }
        // A well-formed reply whose status is not success gets its own message and also reopens
        // the button.
        if (!reply.succeeded()) {
            Toast::error(anchor, QStringLiteral("The category could not be disabled."));
            ButtonGate::open(pressed);
            return;
        }
        // The button reopens only when the full download ends, while the "Category disabled" bar
        // shows at once; the dialog stays open.
        CatalogueData::fullDownload(m_ctx, this, [pressed] { ButtonGate::open(pressed); });
        BottomBar::show(anchor, QStringLiteral("Category disabled"));
    });
}
