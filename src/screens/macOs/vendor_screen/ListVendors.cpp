/*
 * Lists the vendors of one status. getVendorsData reads the "vendorList" array from the local box
 * on a worker, keeps the records whose status equals m_status in m_all and copies them to m_shown.
 * The search narrows m_shown and rebuilds the cards through the loader. A card tap opens a details
 * dialog whose buttons either push the edit page or post a status change, after which the
 * reference data are refreshed and the list is loaded again.
 */
#include "ListVendors.h"
#include "RecordText.h"
#include "PictureAddress.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "ListSearch.h"
#include "Navigator.h"
#include "NetworkImage.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "Toast.h"
#include "SYNC/ReferenceRefresh.h"
#include "UpdateVendorData.h"
#include "functions/BoxAccess.h"
#include "widgets/CardList.h"
#include "widgets/DetailsDialog.h"
#include "widgets/GlyphIcon.h"
#include "widgets/SearchField.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QColor green(0x2e, 0x7d, 0x32), red(0xc6, 0x28, 0x28);
constexpr char32_t locationDot = 0xF3C5, city = 0xF64F, mapGlyph = 0xF279, phone = 0xF095, edit = 0xF044,
                   ban = 0xF05E;

// Makes a white-on-colour dialog button with a glyph; it turns grey while disabled, which
// changeStatus uses while a request is in flight.
QPushButton *dialogButton(const QString &name, const QString &text, char32_t glyph, const QColor &colour)
{
    auto *b = new QPushButton(GlyphIcon::icon(glyph, Qt::white), RecordText::onButton(text));
    b->setObjectName(name);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 8px 16px; border-radius: 4px; }"
                                    "QPushButton:disabled { background: #9e9e9e; }")
                         .arg(colour.name()));
    return b;
}
} // namespace

ListVendors::ListVendors(const AccountContext &context, const QString &status, QWidget *parent)
    : QWidget(parent), m_context(context), m_status(status)
{
    auto *col = new QVBoxLayout(this);
    m_search = new SearchField(QStringLiteral("Search Vendor Name or Phone Number"), this);
    m_search->setObjectName(QStringLiteral("vendorSearch"));
    col->addWidget(m_search);
    // The loader calls getVendorsData and, once done runs, ShowInvoices to build the cards.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getVendorsData(done); },
                                [this] { return ShowInvoices(); }, this);
    col->addWidget(m_loader, 1);
    // Every keystroke filters again from the full list, so clearing the text brings every vendor
    // back.
    connect(m_search, &QLineEdit::textChanged, this, &ListVendors::filterItems);
}

void ListVendors::getVendorsData(std::function<void()> done)
{
    // Cleared first so that, if the box cannot be opened, the error path shows an empty list
    // rather than old rows.
    m_all.clear();
    const QString box = QStringLiteral("DovrelantBox");
    BoxAccess::open(
        box, this,
        [this, box, done] {
            // Read on a worker: the vendors' texts may be of any length.
            BoxAccess::getOffThread(box, QStringLiteral("vendorList"), this,
                                    [this, done](const std::optional<QJsonValue> &list) {
                                        // Cleared again inside the callback, so only records from
                                        // this read are listed.
                                        m_all.clear();
                                        if (list && list->isArray()) {
                                            for (const QJsonValue &v : list->toArray()) {
                                                const QJsonObject r = v.toObject();
                                                // Compared as values: a number is no status text.
                                                if (r.value(QStringLiteral("status")) == QJsonValue(m_status))
                                                    m_all.append(r);
                                            }
                                        }
                                        // The search text is not applied again here; m_shown
                                        // restarts as the whole matching list.
                                        m_shown = m_all;
                                        done();
                                    });
        },
        [this, done](const QString &error) {
            DebugLog::error(QStringLiteral(" opening DovrelantBox: ") + error);
            m_shown = m_all;
            done();
        });
}

void ListVendors::filterItems(const QString &text)
{
    // Filters on the phone1 and producer fields, then rebuilds the page through the loader, which
    // calls ShowInvoices again.
    m_shown = ListSearch::filterRecords(m_all, text, QStringLiteral("phone1"), QStringLiteral("producer"));
    m_loader->rebuild();
}

QWidget *ListVendors::ShowInvoices()
{
    m_cards = new CardList;
    m_cards->setObjectName(QStringLiteral("vendorCards"));
    // The card source keeps its own copy, so the rows it paints stay fixed for this CardList even
    // if m_shown changes later.
    const QList<QJsonObject> shown = m_shown;
    m_cards->setSource(int(shown.size()), [shown](int row) {
        const QJsonObject &r = shown.at(row);
        const auto text = [&r](const char *key) { return JsonText::of(r, QLatin1String(key)); };
        Card c;
        c.title = text("producer");
        // Each card shows both address lines joined by a space, the city, the state with the
        // line's third flag set, and the first phone.
        c.lines = {{locationDot, text("addr") + u' ' + text("addr2")},
                   {city, text("city")},
                   {mapGlyph, text("st"), true},
                   {phone, text("phone1")}};
        c.buttons = {{QStringLiteral("edit"), edit, {}, QStringLiteral("Edit Vendor")}};
        return c;
    });
    // Taps look up m_shown at tap time; the range check drops rows that no longer exist.
    connect(m_cards, &CardList::cardTapped, this, [this](int row) {
        if (row >= 0 && row < m_shown.size())
            OpenPaxDialog(m_shown.at(row), window()->size());
    });
    // A card has only the edit button, so the button name is not checked.
    connect(m_cards, &CardList::buttonTapped, this, [this](int row, const QString &) {
        if (row >= 0 && row < m_shown.size())
            openEdit(m_shown.at(row));
    });
    return m_cards;
}

void ListVendors::openEdit(const QJsonObject &record)
{
    // Does nothing when Navigator::of finds no navigator for this widget.
    if (Navigator *nav = Navigator::of(this))
        nav->push(new UpdateVendorData(JsonText::forField(record, QStringLiteral("vendorID_SID")), m_context.accNum,
                                       m_context.userNum, m_context.token, record));
}

OverlayDialog *ListVendors::OpenPaxDialog(const QJsonObject &record, const QSize &windowSize)
{
    // A copy gains an "address" entry, both address lines joined by a space, for the dialog's
    // Address row.
    QJsonObject shown = record;
    shown.insert(QStringLiteral("address"),
                 JsonText::of(record, QStringLiteral("addr")) + u' ' + JsonText::of(record, QStringLiteral("addr2")));
    // The forms send the licence number as `licNum`, and the record keeps it so.
    const DetailsDialog details = DetailsDialog::make(
        QStringLiteral("vendorDetails"), QStringLiteral("Vendor Details"), shown,
        {{QStringLiteral("Name :"), QStringLiteral("producer")},
         {QStringLiteral("Address :"), QStringLiteral("address")},
         {QStringLiteral("City :"), QStringLiteral("city")},
         {QStringLiteral("state :"), QStringLiteral("st")},
         {QStringLiteral("Zip Code :"), QStringLiteral("zip")},
         {QStringLiteral("Phone  :"), QStringLiteral("phone1")},
         {QStringLiteral("Phone 2  :"), QStringLiteral("phone2")},
         {QStringLiteral("Licence Number:"), QStringLiteral("licNum")},
         {QStringLiteral("Licence Expiry :"), QStringLiteral("licExpiry")},
         {QStringLiteral("fein:"), QStringLiteral("fein")}},
        windowSize);
    OverlayDialog *dialog = details.dialog;

    auto *logo = new NetworkImage;
    logo->setObjectName(QStringLiteral("vendorLogo"));
    logo->setCircle(true);
    logo->setFixedSize(150, 150);
    // The logo is looked up in the COMPANY/<account number>/ folder under the record's custImg
    // name.
    logo->setUrl(PictureAddress::inFolder(QStringLiteral("COMPANY/") + PictureAddress::segment(m_context.accNum) + u'/',
                                          JsonText::of(record, QStringLiteral("custImg"))));
    // Index 0 puts the logo above the fields that DetailsDialog made.
    details.column->insertWidget(0, logo, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    auto *editButton = dialogButton(QStringLiteral("editVendor"), QStringLiteral("Edit Vendor"), edit, green);
    // Status "0" is the active tab, so its dialog offers Disable; any other status offers Enable.
    const bool active = m_status == QLatin1String("0");
    auto *statusButton = active ? dialogButton(QStringLiteral("disableVendor"), QStringLiteral("Disable Vendor"), ban, red)
                                : dialogButton(QStringLiteral("enableVendor"), QStringLiteral("Enable Vendor"), ban, green);
    row->addStretch(1);
    row->addWidget(editButton);
    row->addStretch(1);
    row->addWidget(statusButton);
    row->addStretch(1);
    // Under the fields, before Close: in view however long the vendor's texts.
    dialog->body()->insertLayout(dialog->body()->count() - 1, row);
    // The dialog is closed first, then the edit page is pushed.
    connect(editButton, &QPushButton::clicked, this, [this, dialog, record] {
        dialog->accept();
        openEdit(record);
    });
    connect(statusButton, &QPushButton::clicked, this,
            [this, dialog, record, statusButton] { changeStatus(dialog, record, statusButton); });
    dialog->open(this);
    return dialog;
}

void ListVendors::changeStatus(OverlayDialog *dialog, const QJsonObject &record, QPushButton *pressed)
{
    // Same test as in OpenPaxDialog: action "1" is sent from the active tab and "0" from any
    // other.
    const bool disabling = m_status == QLatin1String("0");
    const FormFields fields = {{QStringLiteral("userNum"), m_context.userNum},
                               {QStringLiteral("accNum"), m_context.accNum},
                               {QStringLiteral("token"), m_context.token},
                               {QStringLiteral("action"), disabling ? QStringLiteral("1") : QStringLiteral("0")},
                               {QStringLiteral("vendorID_SID"), JsonText::forField(record, QStringLiteral("vendorID_SID"))},
                               {QStringLiteral("udid"), ApiClient::udid()}};
    // One change on its way at a time: a second press would post it again.
    pressed->setEnabled(false);
    // Guarded pointers, because the dialog or its button may be gone by the time the reply
    // arrives.
    QPointer<OverlayDialog> open(dialog);
    QPointer<QPushButton> button(pressed);
    ApiClient::post(QStringLiteral("vendors/enableDisableVendor.php"), fields, this, [=, this](const ApiReply &r) {
        if (!r.succeeded()) {
            if (button)
                button->setEnabled(true);
            // A toast appears only when nothing arrived, or when an HTTP 200 reply lacked a JSON
            // boolean status; other failures only re-enable the button here.
            if (!r.arrived() || (r.isHttp200() && (!r.isJson || !r.hasBool(QStringLiteral("status"))))) {
                DebugLog::error(QStringLiteral(" ") + r.describeFailure());
                Toast::error(this, QStringLiteral("Sorry, Server is not responding, Please try again later."));
            }
            return;
        }
        // afterChange may finish after this list is gone, so the follow-up checks self before
        // touching it.
        QPointer<ListVendors> self(this);
        ReferenceRefresh::afterChange(m_context, [=] {
            if (!self)
                return;
            // Reloading runs getVendorsData again against the refreshed box.
            self->m_loader->reload();
            Toast::success(self, disabling ? QStringLiteral("Vendor Blocked Successfully.")
                                           : QStringLiteral("Vendor Updated."));
            // The dialog closes only after success and the refresh; on failure it stays open.
            if (open)
                open->accept();
        });
    });
}
