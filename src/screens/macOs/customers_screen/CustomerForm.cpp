/*
 * Builds the customer form top to bottom from a field table and keeps every value in one map. Text
 * fields write into that map only when save runs, while each dropdown writes its key as soon as
 * the user picks. Field keys are remembered in table order, so validate and save walk them as
 * shown and skip hidden ones. The static send posts a form, waits for the reference refresh, then
 * runs the page's callback and pops the page if it is still the navigator's top.
 */
#include "CustomerForm.h"

#include "ApiClient.h"
#include "Navigator.h"
#include "SYNC/ReferenceRefresh.h"
#include "widgets/DatePickerDialog.h"
#include "widgets/TypedTextFilter.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Turns plain texts into dropdown entries through FormRules, keeping their order; an empty list
// gives no entries.
QList<LabelledDropdown::Entry> textEntries(const QStringList &texts)
{
    QList<LabelledDropdown::Entry> entries;
    for (const QString &t : texts)
        entries.append(FormRules::textDropdownItem(t));
    return entries;
}
} // namespace

// Widgets are added as fields, divider, tax row, choice dropdowns, then the actions layout, so a
// page's button always lands below every dropdown. Each field and dropdown is named by its key, so
// it can also be found by object name.
CustomerForm::CustomerForm(const QList<Field> &fields, const TaxRegionLists &regions, FormRules::Values values,
                           QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_actions(new QVBoxLayout)
{
    setObjectName(QStringLiteral("customerForm"));
    setMaximumWidth(1100);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    for (const Field &f : fields) {
        auto *field = new ValidatedField(f.label, this);
        field->setObjectName(f.key);
        // A key missing from the values starts the field empty, because QHash::value returns a
        // default-constructed string.
        field->setText(m_values.value(f.key));
        field->setValidator(f.validator);
        if (f.digitsOnly)
            TypedTextFilter::attach(field->edit(), TypedTextFilter::Kind::Digits);
        // Only the field whose key equals expiryKey gets the picker; every other field stays plain
        // text.
        if (f.key == expiryKey)
            addDateField(field);
        column->addWidget(field);
        m_order.append(f.key);
        m_fields.insert(f.key, field);
    }

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addSpacing(6);
    column->addWidget(divider);
    column->addSpacing(6);

    auto *taxRow = new QHBoxLayout;
    taxRow->setSpacing(16);
    // The struct holds references to the caller's region lists, which are used only inside this
    // constructor, while they still live.
    const struct
    {
        const char *label;
        const char *key;
        const QList<QJsonObject> &regions;
    } taxes[] = {{"Tax City", "taxCityID", regions.city},
                 {"Tax State", "taxStateID", regions.state},
                 {"Tax County", "taxCountyID", regions.county}};
    for (const auto &t : taxes) {
        const QString key = QLatin1String(t.key);
        const QString id = m_values.value(key);
        // Stretch 1 on each gives the three tax dropdowns equal thirds of the row. When the stored
        // id is empty, only the shown entry falls back to noneId; m_values keeps the empty id
        // until the user picks.
        taxRow->addWidget(addDropdown(QLatin1String(t.label), key, TaxRegionLists::entries(t.regions),
                                      id.isEmpty() ? TaxRegionLists::noneId(t.regions) : id),
                          1);
    }
    column->addLayout(taxRow);
    const struct
    {
        const char *label;
        const char *key;
        QStringList texts;
    } choices[] = {{"Hold", "cust_hold", {QStringLiteral("Yes"), QStringLiteral("No")}},
                   {"Customer Type",
                    "custType",
                    {QStringLiteral("Retailer"), QStringLiteral("Distributor"), QStringLiteral("Other"),
                     QStringLiteral("Wholesaler"), QStringLiteral("Restaurant")}},
                   {"Payment Process",
                    "payment_process",
                    {QStringLiteral("NONE"), QStringLiteral("FINTECH"), QStringLiteral("CASH"), QStringLiteral("CARD"),
                     QStringLiteral("CHEQUE"), QStringLiteral("TRANSFER")}}};
    for (const auto &c : choices) {
        const QString key = QLatin1String(c.key);
        auto *dropdown = addDropdown(QLatin1String(c.label), key, textEntries(c.texts), m_values.value(key));
        // Choice dropdowns are capped at 360 pixels wide, unlike the tax dropdowns that share one
        // row.
        dropdown->setMaximumWidth(360);
        column->addWidget(dropdown);
    }
    column->addSpacing(10);
    column->addLayout(m_actions);
    column->addStretch(1);
}

void CustomerForm::addDateField(ValidatedField *field)
{
    // The picker opens on the moment the form opened, then on the last date
    // picked, never on the stored expiry; typed text is kept and sent as typed.
    DatePickerDialog::openOnTap(
        field->edit(), [this] { return m_selectedExpiry.date(); }, QDate(2000, 1, 1), QDate(2100, 1, 1),
        [this, field](QDate date) {
            // The pick is compared at midnight of its day. Because m_selectedExpiry starts with
            // the opening moment's clock time, a first pick of today still differs from it unless
            // the form opened at midnight. Picking the same day twice returns early and leaves any
            // text typed since untouched.
            const QDateTime picked(date, QTime(0, 0));
            if (picked == m_selectedExpiry)
                return;
            m_selectedExpiry = picked;
            // The text is written as yyyy-MM-dd, so 9 May 2031 becomes 2031-05-09.
            field->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
        });
}

// Each pick stores the chosen entry's value in m_values at once, so dropdown choices need no save
// step. The dropdown is also registered by key, so dropdown() can find it.
LabelledDropdown *CustomerForm::addDropdown(const QString &label, const QString &key,
                                            const QList<LabelledDropdown::Entry> &entries, const QString &shown)
{
    auto *dropdown = new LabelledDropdown(label, this);
    dropdown->setObjectName(key);
    dropdown->setEntries(entries);
    dropdown->showValue(shown);
    connect(dropdown, &LabelledDropdown::picked, this, [this, key](const QString &value) { m_values.insert(key, value); });
    m_dropdowns.insert(key, dropdown);
    return dropdown;
}

// Keys that are not text fields, such as dropdown keys, are ignored. The hidden flag is kept apart
// from widget visibility, so isFieldShown gives the right answer even before the form itself is on
// screen.
void CustomerForm::setFieldShown(const QString &key, bool shown)
{
    if (ValidatedField *f = m_fields.value(key)) {
        f->setVisible(shown);
        m_hidden.insert(key, !shown);
    }
}

bool CustomerForm::isFieldShown(const QString &key) const
{
    return m_fields.contains(key) && !m_hidden.value(key);
}

// Collects the shown fields in table order and passes them to validateAll in one call. A hidden
// field is never checked, so its empty text cannot block a submit.
bool CustomerForm::validate()
{
    QList<ValidatedField *> shown;
    for (const QString &key : m_order)
        if (isFieldShown(key))
            shown.append(m_fields.value(key));
    return validateAll(shown);
}

// Only text fields are written here, through FormRules::storeFieldText; a hidden field keeps the
// value the form started with.
void CustomerForm::save()
{
    for (const QString &key : m_order)
        if (isFieldShown(key))
            FormRules::storeFieldText(m_values, key, m_fields.value(key)->text());
}

// The scroll area resizes the form to its viewport and takes ownership of it. The scroll area has
// no parent, so the caller must place it.
QScrollArea *CustomerForm::inScrollArea()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setWidget(this);
    return scroll;
}

void CustomerForm::send(QWidget *page, const AccountContext &ctx, const QString &script, const FormFields &fields,
                        std::function<void()> ended, std::function<void()> answered)
{
    // The QPointer lets every callback see whether the page was destroyed. The request is bound to
    // the application object, so it completes even after the page is gone.
    QPointer<QWidget> self(page);
    ApiClient::post(script, fields, QCoreApplication::instance(), [self, ctx, ended, answered](const ApiReply &reply) {
        // answered runs before the outcome is looked at, so it runs on success and failure alike.
        if (self && answered)
            answered();
        // On a refused or failed reply there is no refresh and no pop; the page stays open for
        // another attempt.
        if (!reply.succeeded()) {
            if (self)
                ended();
            return;
        }
        // ended runs before the pop, so the page's state is reset while the page still exists. The
        // pop happens only when this page is the navigator's current one, so a page the user has
        // already left or covered is not closed, and nothing above it is popped.
        ReferenceRefresh::afterChange(ctx, [self, ended] {
            if (!self)
                return;
            ended();
            if (Navigator *nav = Navigator::of(self); nav && nav->current() == self)
                nav->pop();
        });
    });
}
