/*
 * Builds the brand add and edit page. The constructor gives a ScreenLoader two steps.
 * getVendorsData reads the vendor list from the catalogue store and prepares it on a worker.
 * addnewItem then builds the form: the vendor row, name, fast code and logo. The vendor selector
 * dialog filters the prepared lists, and tapping a row sets m_vendorId and m_producer. submit goes
 * on only when the gate's press() allows it and a vendor is chosen. It then posts to the add or
 * update script, and after a success it downloads the full catalogue again and pops the page.
 */
#include "BrandForm.h"
#include "LongText.h"
#include "PictureAddress.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "ImagePicker.h"
#include "JsonText.h"
#include "Navigator.h"
#include "NetworkImage.h"
#include "OffThread.h"
#include "OverlayDialog.h"
#include "RecordText.h"
#include "ProgressIndicator.h"
#include "ScreenLoader.h"
#include "support/CatalogueData.h"
#include "widgets/CardList.h"
#include "widgets/PictureUpload.h"
#include "widgets/TypedTextFilter.h"

#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// More of a text than a card can show (CardList cuts a line to less).
constexpr int shownChars = 4000;

QString text(const QJsonObject &r, const char *key)
{
    // Missing or non-text values open as empty rather than the word "null".
    return JsonText::isText(r, QLatin1String(key)) ? r.value(QLatin1String(key)).toString() : QString();
}
// The worker's result. It holds the vendors, their producers in lower case, and for each vendor a
// (producer, address) pair cut for display, all sharing one index.
struct Read
{
    QList<QJsonObject> vendors;
    QStringList producersLower;
    QList<QPair<QString, QString>> cards;
};

// Runs on a worker and touches only its argument and locals.
Read readVendors(const QList<QJsonObject> &vendors)
{
    Read read;
    read.vendors = vendors;
    for (const QJsonObject &v : vendors) {
        const QString producer = text(v, "producer");
        read.producersLower.append(producer.toLower());
        QString addr;
        // Address parts are joined with single spaces, even when a part is empty. For example, "1
        // Main", an empty addr2, "Ely", "CA" and "9" give "1 Main  Ely CA 9".
        for (const char *k : {"addr", "addr2", "city", "st", "zip"}) {
            if (qstrcmp(k, "addr") != 0)
                addr += QLatin1Char(' ');
            // Each part takes only the room still left, so the address never passes 2·shownChars =
            // 8000 characters.
            addr += text(v, k).left(2 * shownChars - addr.size());
            if (addr.size() >= 2 * shownChars)
                break;
        }
        // The producer shown on a card is cut to the same 8000-character bound.
        read.cards.append({producer.left(2 * shownChars), addr});
    }
    return read;
}
} // namespace

// A record means edit, and none means add. Only the add form starts with the generated default
// logo, because editing sends no image data.
BrandForm::BrandForm(const AccountContext &ctx, const std::optional<QJsonObject> &record, QWidget *parent)
    : MainScreenFrame(ctx, record ? QStringLiteral("Edit Brand Details") : QStringLiteral("Add Brand"), Page::Pushed,
                      parent),
      m_record(record)
{
    if (!isEdit())
        m_bytes = defaultLogo();
    // The loader is given the vendor read as its load step and addnewItem as its page builder.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getVendorsData(done); }, [this] { return addnewItem(); });
    setBody(m_loader);
}

QByteArray BrandForm::defaultLogo()
{
    // A 360 px square with a filled 240 px circle centred in it, leaving a 60 px margin on each
    // side.
    QImage img(360, 360, QImage::Format_RGB32);
    img.fill(QColor(0x67, 0x3A, 0xB7));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xF3, 0xE5, 0xF5));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(60, 60, 240, 240));
    p.end();
    QByteArray bytes;
    // Encoded as JPEG at quality 85 into memory. These bytes are what submit sends as base64.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 85);
    return bytes;
}

void BrandForm::getVendorsData(std::function<void()> done)
{
    // The record's producer and vendor id are read inside this callback, after the catalogue read.
    // A missing vendorList still finishes the load and leaves the selector empty.
    CatalogueData::readMainBox({QStringLiteral("vendorList")}, this, [this, done](const CatalogueData::Lists &lists) {
        if (isEdit()) {
            m_producer = text(*m_record, "producer");
            m_vendorId = text(*m_record, "vendorID_SID");
        }
        const auto &vendors = lists.value(QStringLiteral("vendorList"));
        if (!vendors) {
            done();
            return;
        }
        // Producers and addresses can be of any length: lowered for the
        // search and cut to what a card shows once per load, on a worker.
        OffThread::run<Read>(this, [vendors = *vendors] { return readVendors(vendors); }, [this, done](Read &read) {
            m_vendors = std::move(read.vendors);
            m_producersLower = std::move(read.producersLower);
            m_vendorCards = std::move(read.cards);
            m_choices.clear();
            m_choiceIndex.clear();
            // Adding offers only vendors whose status field is "0", while editing offers every
            // vendor.
            for (qsizetype i = 0; i < m_vendors.size(); ++i)
                if (isEdit() || JsonText::forField(m_vendors[i], QStringLiteral("status")) == QLatin1String("0"))
                    choose(int(i));
            done();
        });
    });
}

void BrandForm::choose(int vendor)
{
    // Both lists grow together, so selector row i is m_vendors[m_choiceIndex[i]].
    m_choices.append(m_vendors[vendor]);
    m_choiceIndex.append(vendor);
}

QWidget *BrandForm::addnewItem()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *vendorRow = new QHBoxLayout;
    auto *select = new QLabel(QStringLiteral("Select Vendor:"));
    QFont bold = select->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    select->setFont(bold);
    // Starts as the record's producer when editing, or as the noVendor prompt when adding.
    m_vendorLabel = new ElidingButton(m_producer);
    m_vendorLabel->setObjectName(QStringLiteral("vendorLabel"));
    m_vendorLabel->setFlat(true);
    connect(m_vendorLabel, &QPushButton::clicked, this, [this] { showVendorSelector(); });
    vendorRow->addWidget(select);
    vendorRow->addWidget(m_vendorLabel);
    vendorRow->addStretch();
    column->addLayout(vendorRow);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget;
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(16, 16, 16, 16);
    fields->setSpacing(5);
    // Set, not constructed with: setText keeps a line edit's own bound on a
    // stored name of any length.
    m_name = new QLineEdit;
    m_name->setText(isEdit() ? text(*m_record, "name") : QString());
    m_name->setObjectName(QStringLiteral("brandName"));
    m_name->setPlaceholderText(QStringLiteral("Brand Name"));
    m_fastcode = new QLineEdit;
    m_fastcode->setText(isEdit() ? text(*m_record, "fastcode") : QString());
    m_fastcode->setObjectName(QStringLiteral("fastCode"));
    m_fastcode->setPlaceholderText(QStringLiteral("Fast Code"));
    // The fast code accepts only typed digits.
    TypedTextFilter::attach(m_fastcode, TypedTextFilter::Kind::Digits);
    fields->addWidget(new QLabel(QStringLiteral("Brand Name")));
    fields->addWidget(m_name);
    fields->addWidget(new QLabel(QStringLiteral("Fast Code")));
    fields->addWidget(m_fastcode);

    auto *logoRow = new QHBoxLayout;
    auto *logoLabel = new QLabel(QStringLiteral("Brand Logo"));
    logoLabel->setFont(bold);
    logoRow->addWidget(logoLabel);
    logoRow->addSpacing(5);
    // Editing shows the current logo from its address and offers no picker. Adding shows the
    // chosen bytes and can replace them.
    if (isEdit()) {
        auto *current = new NetworkImage;
        current->setObjectName(QStringLiteral("currentLogo"));
        current->setFixedSize(100, 100);
        // A brand without a logo asks for none.
        const QString logo = JsonText::forField(*m_record, QStringLiteral("img"));
        if (!logo.isEmpty())
            current->setUrl(PictureAddress::inFolder(QString(), logo));
        logoRow->addWidget(current);
    } else {
        m_preview = new QLabel;
        m_preview->setObjectName(QStringLiteral("logoPreview"));
        // The preview side is 5 % of the window width, with at least 48 px. For example, a 1200 px
        // window gives 60 px.
        const int side = std::max(48, window()->width() * 5 / 100);
        m_preview->setFixedSize(side, side);
        m_preview->setScaledContents(true);
        m_preview->setCursor(Qt::PointingHandCursor);
        // Lets a click on the preview open the picker too.
        m_preview->installEventFilter(this);
        auto *pick = new QPushButton(QStringLiteral("…"));
        pick->setObjectName(QStringLiteral("pickLogo"));
        connect(pick, &QPushButton::clicked, this, &BrandForm::pickLogo);
        logoRow->addWidget(m_preview);
        logoRow->addWidget(pick);
        showLogo();
    }
    logoRow->addStretch();
    fields->addLayout(logoRow);

    m_submit = new QPushButton(isEdit() ? QStringLiteral("Update Brand Details") : QStringLiteral("Add Brand"));
    m_submit->setObjectName(QStringLiteral("submitButton"));
    fields->addWidget(m_submit, 0, Qt::AlignLeft);
    auto *indicator = new ProgressIndicator;
    indicator->setObjectName(QStringLiteral("formProgress"));
    fields->addWidget(indicator, 0, Qt::AlignHCenter);
    // Until this gate exists, busy() reports false.
    m_gate = std::make_unique<SubmitGate>(indicator);
    fields->addStretch();
    scroll->setWidget(form);
    column->addWidget(scroll, 1);
    connect(m_submit, &QPushButton::clicked, this, &BrandForm::submit);
    return page;
}

bool BrandForm::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the preview opens the picker. The event still passes on to the base filter.
    if (watched == m_preview && event->type() == QEvent::MouseButtonRelease)
        pickLogo();
    return MainScreenFrame::eventFilter(watched, event);
}

void BrandForm::showLogo()
{
    if (!m_preview)
        return;
    QPixmap p;
    // Bytes that fail to decode leave a null pixmap, so the preview shows nothing.
    p.loadFromData(m_bytes);
    m_preview->setPixmap(p);
}

void BrandForm::pickLogo()
{
    // Both the picker and the check call back later. The QPointer lets each callback see that the
    // form was destroyed and stop.
    QPointer<BrandForm> self(this);
    ImagePicker::pick(
        this,
        [self](std::optional<QByteArray> bytes) {
            if (!self || !bytes)
                return;
            // Decoded once, on a worker, and shown as it was decoded.
            const int side = self->m_preview ? qMax(self->m_preview->width(), self->m_preview->height()) : 1;
            PictureUpload::check(*bytes, side, self, [self, bytes = *bytes](const PictureUpload::Checked &checked) {
                if (!checked.problem.isEmpty()) {
                    BottomBar::show(self, checked.problem);
                    return;
                }
                // Bytes are kept only after the check finds no problem. A rejected image leaves
                // the earlier logo in place.
                self->m_bytes = bytes;
                if (self->m_preview)
                    self->m_preview->setPixmap(QPixmap::fromImage(checked.preview));
                DebugLog::write(QStringLiteral("IMG OK"));
            });
        },
        PictureUpload::maxBytes,
        [self] {
            if (self)
                BottomBar::show(self, PictureUpload::tooLargeMessage());
        });
}

OverlayDialog *BrandForm::showVendorSelector()
{
    auto *dialog = new OverlayDialog;
    dialog->setObjectName(QStringLiteral("vendorSelector"));
    dialog->setDismissOnTapOutside(true);
    auto *title = new QLabel(QStringLiteral("Select a Vendor"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    dialog->body()->addWidget(title);
    auto *box = new QWidget;
    box->setFixedSize(500, 300);
    auto *col = new QVBoxLayout(box);
    auto *search = new QLineEdit;
    search->setObjectName(QStringLiteral("vendorSearch"));
    search->setPlaceholderText(QStringLiteral("Search vendor..."));
    col->addWidget(search);
    col->addSpacing(10);
    auto *list = new CardList;
    list->setObjectName(QStringLiteral("vendorRows"));
    col->addWidget(list, 1);
    dialog->body()->addWidget(box);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    dialog->body()->addWidget(cancel, 0, Qt::AlignRight);

    // Each row: the producer's first character white on a black circle,
    // the producer, and the address under it.
    auto fill = [this, list] {
        QList<QPair<QString, QString>> cards;
        cards.reserve(m_choiceIndex.size());
        for (int i : m_choiceIndex)
            cards.append(m_vendorCards.value(i));
        list->setSource(int(cards.size()), [cards](int row) {
            Card card;
            card.lead = Card::Lead::Letter;
            card.title = cards.at(row).first;
            card.letter = card.title.left(1);
            card.lines = {CardLine{0, cards.at(row).second}};
            return card;
        });
    };
    fill();
    // Any search, even one cleared back to empty, filters all vendors again by lower-cased
    // producer. It does not apply the status check of the first load.
    connect(search, &QLineEdit::textChanged, this, [this, fill](const QString &t) {
        const QString needle = t.toLower();
        m_choices.clear();
        m_choiceIndex.clear();
        for (qsizetype i = 0; i < m_vendors.size(); ++i)
            if (m_producersLower.value(i).contains(needle))
                choose(int(i));
        fill();
    });
    connect(list, &CardList::cardTapped, this, [this, dialog](int row) {
        // Rows index m_choices, and value() gives an empty object for a row out of range.
        const QJsonObject v = m_choices.value(row);
        m_vendorId = JsonText::forField(v, QStringLiteral("vendorID_SID"));
        dialog->accept();
        // The dialog closes first, and then the chosen producer is shown on the vendor button.
        _selectVendorandUpdate(JsonText::of(v, QStringLiteral("producer")));
    });
    connect(cancel, &QPushButton::clicked, dialog, &OverlayDialog::reject);
    dialog->open(this);
    return dialog;
}

void BrandForm::_selectVendorandUpdate(const QString &producer)
{
    // Once m_producer leaves noVendor, submit sends instead of opening the selector.
    m_producer = producer;
    if (m_vendorLabel)
        m_vendorLabel->setFullText(producer);
}

void BrandForm::submit()
{
    // Presses the gate refuses are ignored.
    if (!m_gate->press())
        return;
    // Without a chosen vendor, the selector opens instead of sending.
    if (m_producer == noVendor) {
        showVendorSelector();
        return;
    }
    const QString itemNum = isEdit() ? JsonText::forField(*m_record, QStringLiteral("ItemNum_SID")) : QString();
    if (isEdit() && RecordText::isMissingId(itemNum)) {
        // Without its id the server cannot tell which brand to change.
        m_gate->ended();
        BottomBar::show(this, QStringLiteral("This brand has no id, so it cannot be changed."));
        return;
    }
    // The account's session fields come first, followed by the form's own fields.
    FormFields fields = ApiClient::sessionFields(context());
    fields.append({QStringLiteral("vendorID_SID"), m_vendorId});
    // A line edit holds at most 32,767 characters: a longer stored text
    // the user left alone goes back whole, not as the edit shows it.
    const auto kept = [this](QLineEdit *edit, const char *key) {
        const QString stored = isEdit() ? text(*m_record, key) : QString();
        // For example, a stored name of 40,000 characters shows as its first 32,767. If left
        // unchanged, all 40,000 are sent.
        const bool leftAlone = stored.size() > edit->maxLength() && edit->text() == stored.left(edit->maxLength());
        return leftAlone ? stored : edit->text();
    };
    fields.append({QStringLiteral("name"), kept(m_name, "name")});
    fields.append({QStringLiteral("fastcode"), kept(m_fastcode, "fastcode")});
    if (isEdit())
        fields.append({QStringLiteral("ItemNum_SID"), itemNum});
    else
        fields.append({QStringLiteral("imgData"), QString::fromLatin1(m_bytes.toBase64())});
    m_gate->sent();
    const QString script = isEdit() ? QStringLiteral("inventory/updateItem.php") : QStringLiteral("inventory/addItem.php");
    // A failed reply only releases the gate. A success downloads the catalogue first, then
    // releases the gate and pops the page.
    ApiClient::post(script, fields, this, [this](const ApiReply &reply) {
        if (!reply.succeeded()) {
            m_gate->ended();
            return;
        }
        CatalogueData::fullDownload(context(), this, [this] {
            m_gate->ended();
            if (auto *nav = Navigator::of(this))
                nav->pop();
        });
    });
}
