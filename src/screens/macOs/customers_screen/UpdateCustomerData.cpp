/*
 * Builds the update page in two steps under a ScreenLoader: first the tax regions are read and the
 * record's starting values prepared, then the form and its submit button are built from them.
 * Submit validates the form, saves it into the form's values, and posts custId_SID, the session
 * fields and each request key in requestKeys order. m_sending blocks further submits until the
 * send ends.
 */
#include "UpdateCustomerData.h"

#include "ApiClient.h"
#include "CustomerForm.h"
#include "JsonText.h"
#include "ScreenLoader.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Empty and "0" both count as unset, so a tax id, payment process or hold stored as "0" is
// replaced by its default.
bool meansNone(const QString &value)
{
    return value.isEmpty() || value == QLatin1String("0");
}
} // namespace

UpdateCustomerData::UpdateCustomerData(const AccountContext &context, const QString &custId, const QString &recordJson,
                                       QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Update Customer Data"), Page::Pushed, parent), m_context(context),
      m_custId(custId), m_recordJson(recordJson)
{
    setObjectName(QStringLiteral("updateCustomerData"));
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getCustomersData(done); },
                                [this] { return viewQuelm(); });
    setBody(m_loader);
}

const QStringList &UpdateCustomerData::requestKeys()
{
    // Order matters: submit sends these keys in exactly this order. The list also includes the
    // dropdown keys, so they are read from the record as well.
    static const QStringList keys = {
        QStringLiteral("name"),          QStringLiteral("addr"),          QStringLiteral("addr2"),
        QStringLiteral("city"),          QStringLiteral("st"),            QStringLiteral("zip"),
        QStringLiteral("country"),       QStringLiteral("county"),        QStringLiteral("phone"),
        QStringLiteral("phone2"),        QStringLiteral("email"),         QStringLiteral("licNum"),
        QStringLiteral("LicExpiry"),     QStringLiteral("contactNumber"), QStringLiteral("contactPerson"),
        QStringLiteral("cookId"),        QStringLiteral("fein"),          QStringLiteral("custType"),
        QStringLiteral("payment_process"), QStringLiteral("taxCityID"),   QStringLiteral("taxStateID"),
        QStringLiteral("taxCountyID"),   QStringLiteral("cust_hold")};
    return keys;
}

void UpdateCustomerData::getCustomersData(std::function<void()> done)
{
    TaxRegionLists::read(this, [this, done](const TaxRegionLists &regions) {
        m_regions = regions;
        // The record text is parsed on each load. Text that is not a JSON object gives an empty
        // object, so every field starts empty.
        const QJsonObject record = QJsonDocument::fromJson(m_recordJson.toUtf8()).object();
        for (const QString &key : requestKeys())
            m_values.insert(key, JsonText::forField(record, key));
        const QPair<const char *, const QList<QJsonObject> *> taxes[] = {
            {"taxCityID", &m_regions.city}, {"taxStateID", &m_regions.state}, {"taxCountyID", &m_regions.county}};
        // A tax id that is empty or "0" takes the id of its type's NONE region. For example,
        // taxStateID "0" becomes the taxID of the state region named NONE, or empty if no such
        // region exists.
        for (const auto &t : taxes)
            if (meansNone(m_values.value(QLatin1String(t.first))))
                m_values.insert(QLatin1String(t.first), TaxRegionLists::noneId(*t.second));
        // payment_process and cust_hold fall back to the texts NONE and No, which match entries of
        // their dropdowns.
        if (meansNone(m_values.value(QStringLiteral("payment_process"))))
            m_values.insert(QStringLiteral("payment_process"), QStringLiteral("NONE"));
        if (meansNone(m_values.value(QStringLiteral("cust_hold"))))
            m_values.insert(QStringLiteral("cust_hold"), QStringLiteral("No"));
        done();
    });
}

QWidget *UpdateCustomerData::viewQuelm()
{
    // Only name has a validator; cookId is shown here as an ordinary field.
    QList<CustomerForm::Field> fields = {
        {QStringLiteral("Customer Name"), QStringLiteral("name"), false, FormRules::nameRequiredValidator},
        {QStringLiteral("Address"), QStringLiteral("addr")},
        {QStringLiteral("Address 2"), QStringLiteral("addr2")},
        {QStringLiteral("City"), QStringLiteral("city")},
        {QStringLiteral("State"), QStringLiteral("st")},
        {QStringLiteral("Zip"), QStringLiteral("zip")},
        {QStringLiteral("Country"), QStringLiteral("country")},
        {QStringLiteral("County"), QStringLiteral("county")},
        {QStringLiteral("Phone"), QStringLiteral("phone")},
        {QStringLiteral("Phone 2"), QStringLiteral("phone2")},
        {QStringLiteral("Email"), QStringLiteral("email")},
        {QStringLiteral("License Number"), QStringLiteral("licNum")},
        {QStringLiteral("License Expiry Date"), CustomerForm::expiryKey},
        {QStringLiteral("Contact Number"), QStringLiteral("contactNumber")},
        {QStringLiteral("Contact Person"), QStringLiteral("contactPerson")},
        {QStringLiteral("cookId"), QStringLiteral("cookId")},
        {QStringLiteral("F.E.I.N (Federal Employer Identification Number)"), QStringLiteral("fein")},
    };
    // m_values is passed in as the form's starting values; from here on submit sends the form's
    // own values, not m_values.
    m_form = new CustomerForm(fields, m_regions, m_values);
    m_submit = new QPushButton(QStringLiteral("Submit"));
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_form->actions()->addWidget(m_submit, 0, Qt::AlignLeft);
    connect(m_submit, &QPushButton::clicked, this, &UpdateCustomerData::submit);
    return m_form->inScrollArea();
}

void UpdateCustomerData::submit()
{
    // Returns without sending when the form is not built yet, a send is in progress, or a shown
    // field fails its check. A second press during a send therefore does nothing.
    if (!m_form || m_sending || !m_form->validate())
        return;
    m_form->save();
    m_sending = true;
    FormFields fields = {{QStringLiteral("custId_SID"), m_custId}};
    // The session fields follow custId_SID, then each request key in order. Dropdown keys carry
    // the user's picks, and text keys carry the values just saved.
    fields.append(ApiClient::sessionFields(m_context));
    for (const QString &key : requestKeys())
        fields.append({key, m_form->value(key)});
    // Only ended is given: it clears m_sending after a refused change or after the refresh, so the
    // button works again after a failure.
    CustomerForm::send(this, m_context, QStringLiteral("customers/updateCustomer.php"), fields, [this] { m_sending = false; });
}
