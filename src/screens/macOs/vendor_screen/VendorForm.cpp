/*
 * Builds the vendor add or edit form. The constructor makes one ValidatedField per spec, named by
 * its record key, which field() later finds by name; the expiry field is filled only by the date
 * picker through pickExpiry. submit checks the name and posts the session followed by the field
 * values to the add or update script. It holds the SubmitGate and the button until the reply, and
 * on success waits for the reference refresh before it emits saved.
 */
#include "VendorForm.h"

#include "ApiClient.h"
#include "JsonText.h"
#include "ProgressIndicator.h"
#include "SYNC/ReferenceRefresh.h"
#include "ValidatedField.h"
#include "widgets/DatePickerDialog.h"
#include "widgets/GlyphIcon.h"
#include "widgets/SubmitGate.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>

namespace {
struct FieldSpec
{
    const char *label, *key;
};
// In the order the form shows them.
constexpr FieldSpec specs[] = {
    {"Producer Name", "producer"}, {"Fein", "fein"},       {"Address", "addr"},        {"Address 2", "addr2"},
    {"City", "city"},              {"State", "st"},        {"Zip", "zip"},             {"Country", "country"},
    {"Phone", "phone1"},           {"Phone 2", "phone2"},  {"Email", "email"},         {"License Number", "licNum"},
    {"License Expiry Date", "licExpiry"}, {"Contact Number", "contactNumber"}};
// In the order they are sent, after the session.
constexpr const char *sentInOrder[] = {"producer", "addr",   "addr2", "city",  "st",    "zip",
                                       "country",  "phone1", "phone2", "email", "licNum"};

// The current moment with its microseconds, which the date-time of the
// system clock carries but a QDateTime does not.
QPair<QDateTime, int> now()
{
    using namespace std::chrono;
    // Example: 1,234,567 microseconds since the epoch gives 1234 ms for the QDateTime and 567 as
    // the leftover count.
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return {QDateTime::fromMSecsSinceEpoch(us / 1000), int(us % 1000)};
}
} // namespace

QString VendorForm::expiryText(const QDateTime &local, int microsecondsInMillisecond)
{
    // The leftover microseconds extend the milliseconds to six digits: 7 becomes "007", so ".123"
    // becomes ".123007", and zero adds nothing.
    QString text = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (microsecondsInMillisecond > 0)
        text += QStringLiteral("%1").arg(microsecondsInMillisecond, 3, 10, QLatin1Char('0'));
    return text;
}

VendorForm::VendorForm(const AccountContext &session, const QString &vendorID_SID, QWidget *parent)
    : QWidget(parent), m_session(session), m_vendorId(vendorID_SID)
{
    const auto [moment, micros] = now();
    // In edit mode m_expiryText stays empty until fill or a pick sets it.
    m_licExpiry = moment;
    // The add form sends the moment it was opened until a date is picked.
    if (!isEdit())
        m_expiryText = expiryText(moment, micros);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(24, 12, 24, 12);
    // Fields are laid out in specs order and named by key, which is what field() and fill match
    // on.
    for (const FieldSpec &s : specs) {
        auto *f = new ValidatedField(QLatin1String(s.label), inner);
        f->setObjectName(QLatin1String(s.key));
        m_fields << f;
        col->addWidget(f);
    }
    // Only the producer name is checked: an empty name is refused with this message.
    field(QStringLiteral("producer"))->setValidator([](const QString &t) {
        return t.isEmpty() ? QStringLiteral("Please enter name") : QString();
    });
    QLineEdit *expiry = field(QStringLiteral("licExpiry"))->edit();
    expiry->setReadOnly(true); // the picker sets it
    expiry->addAction(GlyphIcon::icon(0xF133, QColor(0x42, 0x42, 0x42)), QLineEdit::LeadingPosition);
    // The picker opens on the moment the form opened, then on the last date picked.
    DatePickerDialog::openOnTap(
        expiry, [this] { return m_licExpiry.date(); }, QDate(2000, 1, 1), QDate(2100, 1, 1),
        [this](QDate date) { pickExpiry(date); });

    auto *progress = new ProgressIndicator(inner);
    m_progress = progress;
    col->addWidget(progress, 0, Qt::AlignHCenter);
    m_gate = std::make_unique<SubmitGate>(progress);
    m_submit = new QPushButton(isEdit() ? GlyphIcon::icon(0xF2F1, Qt::white) : GlyphIcon::icon(0xF067, Qt::white),
                               isEdit() ? QStringLiteral("Update Vendor") : QStringLiteral("Add Vendor"), inner);
    m_submit->setObjectName(QStringLiteral("submitVendor"));
    m_submit->setMinimumHeight(40);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: #212121; color: white; padding: 8px 24px; }"));
    connect(m_submit, &QPushButton::clicked, this, &VendorForm::submit);
    col->addWidget(m_submit, 0, Qt::AlignHCenter);
    col->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
}

VendorForm::~VendorForm() = default;

// Searches linearly by object name; an unknown key gives nullptr, so callers here pass only keys
// from specs.
ValidatedField *VendorForm::field(const QString &key) const
{
    for (ValidatedField *f : m_fields)
        if (f->objectName() == key)
            return f;
    return nullptr;
}

void VendorForm::fill(const QJsonObject &record)
{
    // Each field takes the record's value under its own key; the raw licExpiry text is also kept,
    // to be sent unchanged unless a new date is picked.
    for (ValidatedField *f : std::as_const(m_fields))
        f->setText(JsonText::forField(record, f->objectName()));
    m_expiryText = JsonText::forField(record, QStringLiteral("licExpiry"));
}

void VendorForm::pickExpiry(const QDate &date)
{
    // Picking the date already held does nothing, so the field and the text to send keep their
    // values.
    const QDateTime midnight(date, QTime(0, 0));
    if (midnight == m_licExpiry)
        return;
    m_licExpiry = midnight;
    field(QStringLiteral("licExpiry"))->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    // A picked date is sent as that day at midnight, with "00:00:00.000" as the time part.
    m_expiryText = expiryText(midnight);
}

void VendorForm::submit()
{
    // Returns at once when the gate refuses the press; every path that gets past it ends with
    // m_gate->ended(), either on a failed check or when the reply comes.
    if (!m_gate->press())
        return;
    if (!validateAll({field(QStringLiteral("producer"))})) {
        m_gate->ended();
        return;
    }
    FormFields post = ApiClient::sessionFields(m_session);
    // Post order: the session fields, the eleven keys of sentInOrder, licExpiry, fein,
    // vendorID_SID for an edit, then contactNumber.
    for (const char *key : sentInOrder)
        post.append({QLatin1String(key), field(QLatin1String(key))->text()});
    // The expiry goes as m_expiryText rather than the shown date, so it carries the full date-time
    // text.
    post.append({QStringLiteral("licExpiry"), m_expiryText});
    post.append({QStringLiteral("fein"), field(QStringLiteral("fein"))->text()});
    if (isEdit())
        post.append({QStringLiteral("vendorID_SID"), m_vendorId});
    // Shown and editable, so it is sent: an edit of it would be lost otherwise.
    post.append({QStringLiteral("contactNumber"), field(QStringLiteral("contactNumber"))->text()});
    m_gate->sent();
    m_submit->setEnabled(false);
    const QString script = isEdit() ? QStringLiteral("vendors/updatevendor.php") : QStringLiteral("vendors/addnewvendor.php");
    QPointer<VendorForm> self(this);
    // self guards against the form being destroyed before the reply arrives.
    ApiClient::post(script, post, this, [self](const ApiReply &r) {
        if (!self)
            return;
        self->m_gate->ended();
        if (!r.succeeded()) {
            // On failure the button comes back for another try; the gate has already ended above.
            self->m_submit->setEnabled(true);
            return;
        }
        // Until the box has the change the form stays, so a second press
        // cannot add the vendor twice.
        ReferenceRefresh::afterChange(self->m_session, [self] {
            if (self)
                emit self->saved();
        });
    });
}
