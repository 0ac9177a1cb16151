/*
 * Lists one status of the account's drivers as cards and handles what a card leads to. A
 * ScreenLoader runs getLoading(), which posts to drivers/getDrivers.php and fills m_all;
 * showRows() puts a list into m_shown and the CardList, and filterItems() shows a filtered part of
 * m_all. Every row index from the cards refers to m_shown. A tapped card opens a details dialog
 * whose photo, edit and enable/disable buttons post their own requests, and a successful change
 * closes the dialog and reloads the list.
 */
#include "ListAllDrivers.h"
#include "RecordText.h"
#include "PictureAddress.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "widgets/SubmitGate.h"
#include "ListSearch.h"
#include "Navigator.h"
#include "NetworkImage.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "UpdateDriverActivity.h"
#include "ViewDriverMap.h"
#include "screens/macOs/routes_screens/AssignDriverRoutes.h"
#include "widgets/PictureUpload.h"
#include "widgets/TapFilter.h"
#include "widgets/CardList.h"
#include "widgets/DetailsDialog.h"
#include "widgets/GlyphIcon.h"
#include "widgets/SearchField.h"
#include "widgets/map/GeoPoint.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The rows as the debug log gets them: how many, and the first one with
// each of its texts cut short. A row per driver, or a name of megabytes,
// would hold the window while the line is written.
QString rowsForLog(const QList<QJsonObject> &rows)
{
    // For 3 rows this gives "3 rows, the first: {...}" with each string value cut to 80 characters
    // and other values kept whole.
    QString line = QString::number(rows.size()) + QStringLiteral(" rows");
    if (rows.isEmpty())
        return line;
    QJsonObject first;
    for (auto it = rows.first().begin(); it != rows.first().end(); ++it)
        first.insert(it.key(), it->isString() ? QJsonValue(it->toString().left(80)) : *it);
    return line + QStringLiteral(", the first: ") + QString::fromUtf8(QJsonDocument(first).toJson(QJsonDocument::Compact));
}

// Button ids set on each card by cardOf() and compared in openButton().
const QString mapButton = QStringLiteral("map");
const QString routesButton = QStringLiteral("routes");

// A key's value as text, through JsonText::of.
QString field(const QJsonObject &r, const char *key)
{
    return JsonText::of(r, QString::fromLatin1(key));
}

std::optional<GeoPoint> positionOf(const QJsonObject &r)
{
    // Empty when the latitude and longitude texts do not read as a point; both the card's map
    // button and openButton() rely on this.
    return GeoPoint::fromText(field(r, "driverLati"), field(r, "driverLogi"));
}

Card cardOf(const QJsonObject &r)
{
    Card c;
    const QString name = field(r, "driverName");
    // The photo's circle, empty while there is none, as in the details dialog.
    c.picture = ListAllDrivers::photoUrl(r);
    c.lead = Card::Lead::Picture;
    c.leadColour = QColor(0xee, 0xee, 0xee);
    c.title = name;
    c.lines = {{0xF0E0, field(r, "driverEmail")}, {0xF095, field(r, "driverPhone")}, {0xF1B9, field(r, "driverCarNo")}};
    c.aside = QStringLiteral("Last Seen: ") + field(r, "driverLastOnline");
    CardButton map{mapButton, 0xF21D, QString(), QStringLiteral("Driver Location on Map")};
    // Without a readable position there is nothing to show on the map.
    map.enabled = positionOf(r).has_value();
    c.buttons = {map, {routesButton, 0xF4D7, QString(), QStringLiteral("Assign Routes")}};
    return c;
}

// A push button with a coloured glyph icon, its text passed through RecordText::onButton, and an
// object name.
QPushButton *dialogButton(const QString &text, char32_t glyph, const QColor &colour, const QString &name)
{
    auto *b = new QPushButton(GlyphIcon::icon(glyph, colour), RecordText::onButton(text));
    b->setObjectName(name);
    return b;
}
} // namespace

ListAllDrivers::ListAllDrivers(const AccountContext &ctx, const QString &status, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_status(status), m_search(new SearchField(QStringLiteral("Search Driver"))),
      m_cards(new CardList)
{
    auto *column = new QVBoxLayout(this);
    m_search->setObjectName(QStringLiteral("driverSearch"));
    column->addWidget(m_search);
    m_cards->setObjectName(QStringLiteral("driverCards"));
    // Owned by this list before any build, so the cards belong to it rather than to whichever
    // holder the loader shows.
    m_cards->setParent(this);
    // The first callback loads the rows, the second builds the widget the loader shows once
    // loading is done.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getLoading(done); },
                                [this]() -> QWidget * {
                                    // The cards outlive each build; the loader only shows them.
                                    auto *holder = new QWidget;
                                    auto *l = new QVBoxLayout(holder);
                                    l->setContentsMargins(0, 0, 0, 0);
                                    l->addWidget(m_cards);
                                    return holder;
                                });
    column->addWidget(m_loader, 1);
    connect(m_loader, &ScreenLoader::loaded, this, &ListAllDrivers::loaded);
    connect(m_search, &QLineEdit::textChanged, this, &ListAllDrivers::filterItems);
    // The row is checked against m_shown, since the search may have shortened the list since the
    // cards were drawn.
    connect(m_cards, &CardList::cardTapped, this, [this](int row) {
        if (row >= 0 && row < m_shown.size())
            OpenDriverPaxDialog(m_shown[row], window()->size());
    });
    connect(m_cards, &CardList::buttonTapped, this, &ListAllDrivers::openButton);
}

QUrl ListAllDrivers::photoUrl(const QJsonObject &record)
{
    const QString img = JsonText::of(record, QStringLiteral("driverImg"));
    // No image name gives an empty URL, which shows as an empty circle.
    if (img.isEmpty())
        return {};
    return PictureAddress::inFolder(QStringLiteral("DRIVER/"), img);
}

void ListAllDrivers::getLoading(std::function<void()> done)
{
    // Each load takes a new number; a reply carrying an older one is dropped. Example: load 1
    // starts, a reload starts load 2, load 1's reply arrives with 1 != 2 and leaves m_all alone.
    const quint64 generation = ++m_generation;
    m_all.clear();
    // The old cards go before the request, so nothing stale shows while loading.
    showRows({});
    FormFields fields = {{QStringLiteral("userNum"), m_ctx.userNum},
                         {QStringLiteral("accNum"), m_ctx.accNum},
                         {QStringLiteral("token"), m_ctx.token},
                         {QStringLiteral("action"), QStringLiteral("1")},
                         {QStringLiteral("udid"), ApiClient::udid()},
                         {QStringLiteral("status"), m_status}};
    ApiClient::post(QStringLiteral("drivers/getDrivers.php"), fields, this, [this, done, generation](const ApiReply &reply) {
        if (generation != m_generation)
            return done(); // a newer load took its place: it alone fills the list
        // A 200 reply that is not JSON is logged before the success check.
        if (reply.isHttp200() && !reply.isJson)
            DebugLog::error(reply.describeFailure());
        // A failed reply leaves m_all empty, so the list shows no cards.
        if (reply.succeeded()) {
            const QJsonValue data = reply.json.value(QStringLiteral("accData"));
            if (data.isArray()) {
                // Entries of accData that are not objects are skipped.
                for (const QJsonValue &v : data.toArray())
                    if (v.isObject())
                        m_all.append(v.toObject());
            } else {
                DebugLog::error(QStringLiteral(" drivers/getDrivers.php: accData is not a list"));
            }
        }
        // Every loaded row is shown, whatever text the search field holds.
        showRows(m_all);
        DebugLog::write(QStringLiteral("PARTYYY ") + rowsForLog(m_all));
        done();
    });
}

void ListAllDrivers::showRows(const QList<QJsonObject> &rows)
{
    m_shown = rows;
    // The card source keeps its own copy of the rows, so later changes to m_shown do not change
    // the cards already handed out; each card is made from its row when the list asks for it.
    auto shown = std::make_shared<QList<QJsonObject>>(rows);
    m_cards->setSource(int(rows.size()), [shown](int row) { return cardOf(shown->at(row)); });
}

void ListAllDrivers::filterItems(const QString &text)
{
    // Digits are looked for in the name as typed, never in the phone.
    const QString name = QStringLiteral("driverName");
    // The same key is passed for both fields ListSearch::filterRecords looks in.
    showRows(ListSearch::filterRecords(m_all, text, name, name));
}

void ListAllDrivers::openButton(int row, const QString &id)
{
    // An index from a list drawn before the last filter may be out of range.
    if (row < 0 || row >= m_shown.size())
        return;
    const QJsonObject record = m_shown[row];
    Navigator *nav = Navigator::of(this);
    // Without a Navigator above this widget neither button opens anything.
    if (!nav)
        return;
    if (id == mapButton) {
        // Nothing opens for a row without a readable position, the case in which its map button is
        // disabled.
        if (const auto position = positionOf(record))
            nav->push(new ViewDriverMap(m_ctx, *position));
    }
    if (id == routesButton)
        nav->push(new AssignDriverRoutes(m_ctx, JsonText::forField(record, QStringLiteral("driver_ID"))));
}

OverlayDialog *ListAllDrivers::OpenDriverPaxDialog(const QJsonObject &record, const QSize &windowSize)
{
    // Four label/key pairs read from the record fill the dialog's table.
    const DetailsDialog details = DetailsDialog::make(QStringLiteral("driverDetails"), QStringLiteral("Driver Details"),
                                                      record,
                                                      {{QStringLiteral("Name :"), QStringLiteral("driverName")},
                                                       {QStringLiteral("Mobile :"), QStringLiteral("driverPhone")},
                                                       {QStringLiteral("Email :"), QStringLiteral("driverEmail")},
                                                       {QStringLiteral("Driver Car No :"), QStringLiteral("driverCarNo")}},
                                                      windowSize, 1.3);
    OverlayDialog *dialog = details.dialog;
    QVBoxLayout *col = details.column;
    // Styling is applied only when the dialog holds a DetailsTable.
    if (auto *table = dialog->findChild<DetailsTable *>()) {
        table->setValueBold(0);
        table->setRuleColour(QColor(0x9e, 0x9e, 0x9e));
    }

    // A sixth of the window height, kept between 96 and 180: a height of 900 gives 150, 480 gives
    // 96 and 1200 gives 180.
    const int side = qBound(96, windowSize.height() / 6, 180);
    auto *photo = new NetworkImage;
    photo->setObjectName(QStringLiteral("driverPhoto"));
    photo->setCircle(true);
    photo->setFit(NetworkImage::Fit::Cover);
    photo->setFixedSize(side, side);
    photo->setCursor(Qt::PointingHandCursor);
    photo->setToolTip(QStringLiteral("Upload a new photo"));
    photo->setUrl(photoUrl(record));
    // The photo goes above everything else in the dialog's column.
    col->insertWidget(0, photo, 0, Qt::AlignHCenter);

    // Status "0" is active, so its button disables the driver by sending "1"; any other status
    // shows "Enable" and sends "0".
    const bool active = field(record, "driverStatus") == QLatin1String("0");
    auto *buttons = new QHBoxLayout;
    auto *edit = dialogButton(QStringLiteral("Edit Driver"), 0xF303, QColor(0x15, 0x65, 0xc0), QStringLiteral("editDriver"));
    auto *toggle = active ? dialogButton(QStringLiteral("Disable"), 0xF05E, QColor(0xc6, 0x28, 0x28), QStringLiteral("disableDriver"))
                          : dialogButton(QStringLiteral("Enable"), 0xF00C, QColor(0x2e, 0x7d, 0x32), QStringLiteral("enableDriver"));
    buttons->addStretch();
    buttons->addWidget(edit);
    buttons->addStretch();
    buttons->addWidget(toggle);
    buttons->addStretch();
    // Under the fields, before Close: in view however long the driver's texts.
    dialog->body()->insertLayout(dialog->body()->count() - 1, buttons);
    col->addStretch();
    if (auto *close = dialog->findChild<QPushButton *>(QStringLiteral("closeButton")))
        close->setStyleSheet(QStringLiteral("background: #c62828; color: white; padding: 6px 14px;"));

    // Null once the dialog is destroyed; every callback below checks it before using the dialog.
    QPointer<OverlayDialog> guard(dialog);
    TapFilter::onTap(photo, [this, photo, record, guard] {
        PictureUpload::choose(photo, [this, record, guard, photo](const PictureUpload::Choice &choice) {
            // A cancelled choice sends nothing.
            if (!choice.accepted())
                return;
            if (guard)
                uploadPhoto(record, choice.imgData, guard, photo);
            else
                PictureUpload::uploaded(photo);
        });
    });
    connect(edit, &QPushButton::clicked, this, [this, record, guard] {
        Navigator *nav = Navigator::of(this);
        if (!nav)
            return;
        // The page gets the dialog's guard so a saved edit can close the dialog too.
        auto *page = new UpdateDriverActivity(m_ctx, record, guard);
        // Back from the edit page the cards are drawn again from the rows held.
        connect(page, &QObject::destroyed, m_cards->viewport(), qOverload<>(&QWidget::update));
        nav->push(page);
    });
    // Lets the status request reopen the button only while it still exists.
    QPointer<QAbstractButton> shut(toggle);
    connect(toggle, &QPushButton::clicked, this, [this, record, active, guard, shut] {
        // Only a press the gate lets through sends a request, so repeated clicks send one change
        // at a time.
        if (guard && ButtonGate::press(shut))
            setDriverStatus(record, active ? QStringLiteral("1") : QStringLiteral("0"), guard, shut);
    });
    // The dialog is opened over this list and returned to the caller.
    dialog->open(this);
    return dialog;
}

// action is "1" to disable and "0" to enable, sent with the driver's id.
void ListAllDrivers::setDriverStatus(const QJsonObject &record, const QString &action, OverlayDialog *dialog,
                                     QPointer<QAbstractButton> button)
{
    FormFields fields = {{QStringLiteral("userNum"), m_ctx.userNum},
                         {QStringLiteral("accNum"), m_ctx.accNum},
                         {QStringLiteral("token"), m_ctx.token},
                         {QStringLiteral("driver_ID"), JsonText::forField(record, QStringLiteral("driver_ID"))},
                         {QStringLiteral("udid"), ApiClient::udid()},
                         {QStringLiteral("action"), action}};
    // The reply may arrive after the dialog has closed.
    QPointer<OverlayDialog> guard(dialog);
    ApiClient::post(QStringLiteral("drivers/enableDisableDriver.php"), fields, this, [this, guard, button](const ApiReply &reply) {
        if (reply.isHttp200() && !reply.isJson)
            DebugLog::error(reply.describeFailure());
        if (!reply.succeeded()) {
            // A failed change reopens the toggle and leaves the dialog open.
            ButtonGate::open(button);
            return;
        }
        if (guard)
            guard->accept();
        m_loader->reload();
    });
}

// Sends the chosen image data for the driver's id to drivers/updateDriverImg.php.
void ListAllDrivers::uploadPhoto(const QJsonObject &record, const QString &imgData, OverlayDialog *dialog,
                                 QWidget *photo)
{
    FormFields fields = {{QStringLiteral("userNum"), m_ctx.userNum},
                         {QStringLiteral("accNum"), m_ctx.accNum},
                         {QStringLiteral("token"), m_ctx.token},
                         {QStringLiteral("udid"), ApiClient::udid()},
                         {QStringLiteral("imgData"), imgData},
                         {QStringLiteral("driver_ID"), JsonText::forField(record, QStringLiteral("driver_ID"))}};
    QPointer<OverlayDialog> guard(dialog);
    QPointer<QWidget> picture(photo);
    // Taken from the record before the request, as the address the old photo was shown from.
    const QUrl oldPhoto = photoUrl(record);
    ApiClient::post(QStringLiteral("drivers/updateDriverImg.php"), fields, this, [this, guard, oldPhoto, picture](const ApiReply &reply) {
        if (!reply.succeeded()) {
            // The dialog stays open on failure.
            PictureUpload::uploaded(picture);
            return;
        }
        // A server that keeps the file name shows the new photo there now.
        if (!oldPhoto.isEmpty())
            PictureUpload::replaced(oldPhoto);
        // The dialog closes with its photo still shut: the upload is done.
        if (guard)
            guard->accept();
        // The list is loaded again from the server.
        m_loader->reload();
    });
}
