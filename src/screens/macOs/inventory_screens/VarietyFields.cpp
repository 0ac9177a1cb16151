/*
 * Describes the product form as data. inputs gives, in screen order, each field's label, key,
 * kind, keystroke filter, required message and initial text for adding. types gives the type box's
 * choices, and sendOrder the keys in the order the server request carries them. addRequest and
 * editRequest share one builder that puts the session fields first, then the item id, then the
 * product id when editing, then every sendOrder key with its value.
 */
#include "VarietyFields.h"

#include "ApiClient.h"

namespace {
using F = TypedTextFilter::Kind;
using K = VarietyInput::Kind;

// Label and message are read as UTF-8 and the key as Latin-1; an empty required message means the
// form attaches no validator.
VarietyInput text(const char *label, const char *key, std::optional<F> filter, const char *initial,
                  const char *required = "")
{
    return {QString::fromUtf8(label), QString::fromLatin1(key), K::Text, filter, QString::fromUtf8(required),
            QString::fromUtf8(initial)};
}

FormFields request(const AccountContext &ctx, const QString &itemNum, const QString *varietyNum,
                   const VarietyFields::Values &values)
{
    FormFields fields = ApiClient::sessionFields(ctx);
    fields.append({QStringLiteral("itemNum_SID"), itemNum});
    if (varietyNum)
        fields.append({QStringLiteral("varietyNum_SID"), *varietyNum});
    // Keys come from sendOrder, not from values, so a key missing from values is sent as an empty
    // string and an extra key in values is dropped.
    for (const QString &key : VarietyFields::sendOrder())
        fields.append({key, values.value(key)});
    return fields;
}
} // namespace

const QList<VarietyInput> &VarietyFields::inputs()
{
    // Built once on first call; the two non-text entries carry neither filter nor message, only
    // their initial value, Wine for the type and 1 for stock management.
    static const QList<VarietyInput> list = {
        text("Item Number", "ItemNumberAssigned", F::Digits, "", "Please enter Item Number"),
        text("Name", "variety", std::nullopt, "", "Please enter name"),
        text("Vintage", "vintage", F::LettersDigits, "", "Please enter vintage"),
        {QStringLiteral("Type"), QStringLiteral("ltype"), K::TypeChoice, std::nullopt, {}, QStringLiteral("Wine")},
        text("Botte Size", "Bottlesize", F::Digits, "750"),
        text("Case Quantity", "caseqty", F::Digits, "12"),
        text("Alcohol %", "alcohol", F::LeadingDecimal, "0"),
        text("Bottle Price", "priceBottle", F::DigitsPoints, "0"),
        text("Case Price", "priceCase", F::DigitsPoints, "0"),
        text("High Volume Bottle Price", "priceHvBottle", F::DigitsPoints, "0"),
        text("High Volume Case Price", "priceHvCase", F::DigitsPoints, "0"),
        text("Top Volume Bottle Price", "priceTvBottle", F::DigitsPoints, "0"),
        text("Top Volume Case Price", "priceTvCase", F::DigitsPoints, "0"),
        text("Warehouse Location", "warehouseLocation", std::nullopt, "0"),
        text("Bin 2", "WHBin2", F::LettersDigits, "0"),
        text("Bin 3", "WHBin3", F::LettersDigits, "0"),
        text("Bar Code Case", "barcodecase", F::Digits, "0"),
        text("Bar Code Bottle", "barcodebottle", F::Digits, "0"),
        text("Bottle Cost", "bottleCost", F::Digits, "0"),
        text("Case Cost", "caseCost", F::Digits, "0"),
        text("Landed Case Cost", "landedCaseCost", F::Digits, "0"),
        {QStringLiteral("Manage Stock?"), QStringLiteral("manageStock"), K::ManageStock, std::nullopt, {},
         QStringLiteral("1")},
    };
    return list;
}

const QStringList &VarietyFields::types()
{
    // Seven choices; the form adds a stored type outside them to its box.
    static const QStringList list = {QStringLiteral("Beer"),      QStringLiteral("Cider"), QStringLiteral("EVOO"),
                                     QStringLiteral("Specialty"), QStringLiteral("Wine"),  QStringLiteral("Spirit"),
                                     QStringLiteral("Other")};
    return list;
}

const QStringList &VarietyFields::sendOrder()
{
    // The same 22 keys as inputs in a different order, e.g. top volume prices come before high
    // volume ones and manageStock comes before the bar codes.
    static const QStringList keys = {
        QStringLiteral("ItemNumberAssigned"), QStringLiteral("variety"),       QStringLiteral("vintage"),
        QStringLiteral("ltype"),              QStringLiteral("Bottlesize"),    QStringLiteral("caseqty"),
        QStringLiteral("alcohol"),            QStringLiteral("priceBottle"),   QStringLiteral("priceCase"),
        QStringLiteral("priceTvCase"),        QStringLiteral("priceTvBottle"), QStringLiteral("priceHvCase"),
        QStringLiteral("priceHvBottle"),      QStringLiteral("warehouseLocation"), QStringLiteral("manageStock"),
        QStringLiteral("barcodecase"),        QStringLiteral("barcodebottle"), QStringLiteral("WHBin2"),
        QStringLiteral("WHBin3"),             QStringLiteral("bottleCost"),    QStringLiteral("caseCost"),
        QStringLiteral("landedCaseCost")};
    return keys;
}

FormFields VarietyFields::addRequest(const AccountContext &ctx, const QString &itemNum, const Values &values)
{
    // A null product id leaves varietyNum_SID out of the request.
    return request(ctx, itemNum, nullptr, values);
}

FormFields VarietyFields::editRequest(const AccountContext &ctx, const QString &itemNum, const QString &varietyNum,
                                      const Values &values)
{
    return request(ctx, itemNum, &varietyNum, values);
}
