/*
 * Builds the add-customer form once the tax region lists are read, then posts the filled form to
 * the server. The ScreenLoader calls getReqData first and calls viewQuelm only after done, so the
 * regions are stored before CustomerForm receives them. The form, the submit button and the
 * SubmitGate exist only after that build, which is why submit and busy check for them. submit
 * validates the form, saves it, shuts the gate and hands the request to CustomerForm::send.
 */
#include "AddNewCustomer.h"

#include "ApiClient.h"
#include "CustomerForm.h"
#include "widgets/GlyphIcon.h"
#include "ProgressIndicator.h"
#include "ScreenLoader.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

AddNewCustomer::AddNewCustomer(const AccountContext &context, QWidget *parent)
    : MainScreenFrame(context, QStringLiteral("Add Customer"), Page::Pushed, parent), m_context(context)
{
    setObjectName(QStringLiteral("addNewCustomer"));
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getReqData(done); }, [this] { return viewQuelm(); });
    setBody(m_loader);
}

const QStringList &AddNewCustomer::requestKeys()
{
    // Built once, on the first call; this is the order in which the 23 values are appended to the
    // request after the session fields.
    static const QStringList keys = {
        QStringLiteral("name"),          QStringLiteral("addr"),          QStringLiteral("addr2"),
        QStringLiteral("city"),          QStringLiteral("st"),            QStringLiteral("zip"),
        QStringLiteral("country"),       QStringLiteral("phone"),         QStringLiteral("phone2"),
        QStringLiteral("email"),         QStringLiteral("licNum"),        QStringLiteral("LicExpiry"),
        QStringLiteral("contactNumber"), QStringLiteral("contactPerson"), QStringLiteral("cookId"),
        QStringLiteral("fein"),          QStringLiteral("custType"),      QStringLiteral("county"),
        QStringLiteral("payment_process"), QStringLiteral("taxCityID"),   QStringLiteral("taxStateID"),
        QStringLiteral("taxCountyID"),   QStringLiteral("cust_hold")};
    return keys;
}

void AddNewCustomer::getReqData(std::function<void()> done)
{
    TaxRegionLists::read(this, [this, done](const TaxRegionLists &regions) {
        // Stored before done is called, so viewQuelm, which the loader calls next, builds the form
        // with these regions.
        m_regions = regions;
        done();
    });
}

QWidget *AddNewCustomer::viewQuelm()
{
    using FormRules::requiredValidator;
    const QList<CustomerForm::Field> fields = {
        {QStringLiteral("Customer Name"), QStringLiteral("name"), false, FormRules::nameRequiredValidator},
        {QStringLiteral("Address"), QStringLiteral("addr"), false, requiredValidator(QStringLiteral("Please enter Address"))},
        {QStringLiteral("Address 2"), QStringLiteral("addr2")},
        {QStringLiteral("City"), QStringLiteral("city"), false, requiredValidator(QStringLiteral("Please enter City"))},
        {QStringLiteral("State"), QStringLiteral("st"), false, requiredValidator(QStringLiteral("Please enter State"))},
        {QStringLiteral("Zip"), QStringLiteral("zip"), true, FormRules::digitsOnlyValidator},
        {QStringLiteral("County"), QStringLiteral("county"), false, requiredValidator(QStringLiteral("Please enter County"))},
        {QStringLiteral("Country"), QStringLiteral("country")},
        {QStringLiteral("Phone"), QStringLiteral("phone"), true},
        {QStringLiteral("Phone 2"), QStringLiteral("phone2"), true},
        {QStringLiteral("Email"), QStringLiteral("email"), false, requiredValidator(QStringLiteral("Please enter valid email"))},
        {QStringLiteral("License Number"), QStringLiteral("licNum")},
        {QStringLiteral("License Expiry Date"), CustomerForm::expiryKey},
        {QStringLiteral("Contact Number"), QStringLiteral("contactNumber")},
        {QStringLiteral("Contact Person"), QStringLiteral("contactPerson")},
        {QStringLiteral("cookId"), QStringLiteral("cookId")},
        {QStringLiteral("F.E.I.N (Federal Employer Identification Number)"), QStringLiteral("fein")},
    };
    // Starting values: not on hold, a retailer, no payment process, and today's date as yyyy-MM-dd
    // in the licence expiry field.
    FormRules::Values values = {{QStringLiteral("cust_hold"), QStringLiteral("No")},
                                {QStringLiteral("custType"), QStringLiteral("Retailer")},
                                {QStringLiteral("payment_process"), QStringLiteral("NONE")},
                                {CustomerForm::expiryKey, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}};
    m_form = new CustomerForm(fields, m_regions, values);
    // Hidden at first; stateChanged shows it once the state reads IL.
    m_form->setFieldShown(QStringLiteral("cookId"), false);
    // Connected to every edit of the State text, so typing "I" and then "IL" shows the field only
    // on the second keystroke.
    connect(m_form->field(QStringLiteral("st"))->edit(), &QLineEdit::textChanged, this, &AddNewCustomer::stateChanged);

    auto *indicator = new ProgressIndicator;
    indicator->setObjectName(QStringLiteral("formProgress"));
    m_form->actions()->addWidget(indicator, 0, Qt::AlignHCenter);
    // The gate drives this indicator and is created only here, so busy() reports false until the
    // form is built.
    m_gate = std::make_unique<SubmitGate>(indicator);
    m_submit = new QPushButton(GlyphIcon::icon(0xF067, QColor(0x42, 0x42, 0x42)), QStringLiteral("Add New Customer"));
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_form->actions()->addWidget(m_submit, 0, Qt::AlignLeft);
    connect(m_submit, &QPushButton::clicked, this, &AddNewCustomer::submit);

    return m_form->inScrollArea();
}

void AddNewCustomer::stateChanged(const QString &state)
{
    // The cookId is asked for only in Illinois.
    m_form->setFieldShown(QStringLiteral("cookId"), state == QLatin1String("IL"));
}

void AddNewCustomer::submit()
{
    // Before the form is built, or while a submission is still sending, a press does nothing.
    if (!m_form || m_gate->sending())
        return;
    // A failed validation leaves the gate open, so the user can correct the form and press again.
    if (!m_form->validate())
        return;
    m_form->save();
    m_gate->press();
    m_gate->sent();
    // The session fields come first, then each request key in order with the form's value for it,
    // including keys that have no visible field.
    FormFields fields = ApiClient::sessionFields(m_context);
    for (const QString &key : requestKeys())
        fields.append({key, m_form->value(key)});
    // The indicator goes with the request; the gate stays shut through the download.
    CustomerForm::send(
        this, m_context, QStringLiteral("customers/addNewCust.php"), fields, [this] { m_gate->ended(); },
        [this] { m_gate->answered(); });
}
