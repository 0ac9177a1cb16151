// The catalogue: categories, brands with their logos, brand-category links
// and products.

#include "OwnedRow.h"
#include "RecordRows.h"
#include "ScriptRegistry.h"
#include "Sql.h"
#include "UploadedPicture.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

bool isWholeAboveZero(const QString &text)
{
    // Whole digits only, and above zero: "7" and "007" pass; "0", "", "-3" and "1.5" fail. A
    // number too large for qint64 makes toLongLong return 0, so it fails too.
    static const QRegularExpression whole(QStringLiteral(R"(^[0-9]+$)"));
    return whole.match(text).hasMatch() && text.toLongLong() > 0;
}

// A price is empty or a plain decimal: digits with at most one point.
bool isPrice(const QString &text)
{
    // Passes "", "12", "12.", ".5" and "12.50"; fails "-1", "1,5" and "1.2.3".
    static const QRegularExpression price(QStringLiteral(R"(^(?:\d+(?:\.\d*)?|\.\d+)?$)"));
    return price.match(text).hasMatch();
}

const QStringList &productKeys()
{
    // Twenty-two keys. They name the columns, and productValues reads the request fields in this
    // same order, so the two must stay aligned.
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

std::optional<ScriptReply> productProblem(const ScriptContext &ctx)
{
    // Whitespace-only counts as missing for these three.
    for (const char *key : {"ItemNumberAssigned", "variety", "vintage"})
        if (ctx.field(QLatin1String(key)).trimmed().isEmpty())
            return ScriptReply::refusal(QStringLiteral("%1 is required").arg(QLatin1String(key)));
    if (!isWholeAboveZero(ctx.field(QStringLiteral("caseqty"))))
        return ScriptReply::refusal(QStringLiteral("caseqty must be a whole number above 0"));
    // Prices may be empty; only a present value must be a plain decimal.
    for (const char *key :
         {"priceBottle", "priceCase", "priceHvBottle", "priceHvCase", "priceTvBottle", "priceTvCase"})
        if (!isPrice(ctx.field(QLatin1String(key))))
            return ScriptReply::refusal(QStringLiteral("%1 is not a price").arg(QLatin1String(key)));
    // No problem found.
    return std::nullopt;
}

QVariantList productValues(const ScriptContext &ctx)
{
    QVariantList values;
    // Raw, untrimmed values in productKeys order.
    for (const QString &k : productKeys())
        values.append(ctx.field(k));
    return values;
}

} // namespace

STANDIN_SCRIPT("inventory/addnewCat.php", addNewCategory)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const QString name = ctx.field(QStringLiteral("catName")).trimmed();
    if (name.isEmpty())
        return ScriptReply::refusal(QStringLiteral("A category needs a name"));
    // The highest numeric sequence of the account plus one, or 1 when it has none. The cast
    // matters: for "2" and "10" the next is 11, where a text maximum would give "2".
    const qint64 sequence =
        Sql::scalar(ctx.db(), QStringLiteral("SELECT COALESCE(MAX(CAST(sequence AS INTEGER)), 0) + 1 FROM categories "
                                             "WHERE accNum = ?"),
                    {caller->accNum})
            .toLongLong();
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("INSERT INTO categories (accNum, categoryName, sequence, created_AT, parent, "
                                           "status) VALUES (?, ?, ?, ?, '0', '1')"),
                            {caller->accNum, name, QString::number(sequence),
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    // The new row's id is the database's insert id.
    return ScriptReply::success({{QStringLiteral("categoryNum_SID"), q.lastInsertId().toString()}});
}

// Renames a category; with `action` "2" it disables the one named by
// `categoryNum_SID` instead.
STANDIN_SCRIPT_IDS("inventory/updateCatName.php", "categoryNum_SID={categories.categoryNum_SID}")
STANDIN_SCRIPT("inventory/updateCatName.php", updateCategoryName)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto id = OwnedRow::id(ctx, QStringLiteral("categoryNum_SID"), "categories", "categoryNum_SID", caller->accNum);
    // A category id that does not resolve for the caller's account is refused.
    if (!id)
        return ScriptReply::refusal(QStringLiteral("No such category in this account"));
    // Action "2" disables without needing a name; any other action renames.
    if (ctx.field(QStringLiteral("action")) == QLatin1String("2")) {
        Sql::exec(ctx.db(), QStringLiteral("UPDATE categories SET status = '0' WHERE categoryNum_SID = ?"), {*id});
        return ScriptReply::success();
    }
    const QString name = ctx.field(QStringLiteral("catName")).trimmed();
    if (name.isEmpty())
        return ScriptReply::refusal(QStringLiteral("A category needs a name"));
    Sql::exec(ctx.db(), QStringLiteral("UPDATE categories SET categoryName = ? WHERE categoryNum_SID = ?"), {name, *id});
    return ScriptReply::success();
}

STANDIN_SCRIPT_IDS("inventory/addItem.php", "vendorID_SID={vendors.vendorID_SID}")
STANDIN_SCRIPT("inventory/addItem.php", addItem)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto vendor = OwnedRow::id(ctx, QStringLiteral("vendorID_SID"), "vendors", "vendorID_SID", caller->accNum);
    if (!vendor)
        return ScriptReply::refusal(QStringLiteral("No such vendor in this account"));
    QString problem;
    // The logo is saved first; on failure the helper's problem text becomes the refusal.
    const auto logo = UploadedPicture::save(ctx, QString(), QStringLiteral("brand"), caller->accNum,
                                            QStringLiteral("logo"), &problem);
    if (!logo)
        return ScriptReply::refusal(problem);
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("INSERT INTO items (accNum, name, fastcode, img, vendorID_SID) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            {caller->accNum, ctx.field(QStringLiteral("name")), ctx.field(QStringLiteral("fastcode")),
                             *logo, *vendor});
    return ScriptReply::success({{QStringLiteral("ItemNum_SID"), q.lastInsertId().toString()}});
}

STANDIN_SCRIPT_IDS("inventory/updateItem.php", "ItemNum_SID={items.ItemNum_SID}",
                   "vendorID_SID={vendors.vendorID_SID}")
STANDIN_SCRIPT("inventory/updateItem.php", updateItem)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto item = OwnedRow::id(ctx, QStringLiteral("ItemNum_SID"), "items", "ItemNum_SID", caller->accNum);
    if (!item)
        return ScriptReply::refusal(QStringLiteral("No such brand in this account"));
    const auto vendor = OwnedRow::id(ctx, QStringLiteral("vendorID_SID"), "vendors", "vendorID_SID", caller->accNum);
    if (!vendor)
        return ScriptReply::refusal(QStringLiteral("No such vendor in this account"));
    // All three fields are overwritten from the request; an absent name or fastcode is written as
    // given.
    Sql::exec(ctx.db(), QStringLiteral("UPDATE items SET name = ?, fastcode = ?, vendorID_SID = ? WHERE ItemNum_SID = ?"),
              {ctx.field(QStringLiteral("name")), ctx.field(QStringLiteral("fastcode")), *vendor, *item});
    return ScriptReply::success();
}

STANDIN_SCRIPT_IDS("inventory/getCatData.php", "itemNum={items.ItemNum_SID}")
STANDIN_SCRIPT("inventory/getCatData.php", getCatData)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto item = OwnedRow::id(ctx, QStringLiteral("itemNum"), "items", "ItemNum_SID", caller->accNum);
    if (!item)
        return ScriptReply::refusal(QStringLiteral("No such brand in this account"));
    // The LEFT JOIN keeps a link whose category row is gone, with an empty name.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("SELECT l.ItemNum_SID, l.categoryNum_SID, COALESCE(c.categoryName, '') AS "
                                           "categoryName FROM item_categories l LEFT JOIN categories c ON "
                                           "c.categoryNum_SID = l.categoryNum_SID WHERE l.ItemNum_SID = ? "
                                           "ORDER BY l.categoryNum_SID"),
                            {*item});
    return ScriptReply::success({{QStringLiteral("itemsCatData"), RecordRows::array(q)}});
}

// `status` "0" links, "7" unlinks; asking twice leaves the same state.
STANDIN_SCRIPT_IDS("inventory/assigncatitem.php", "ItemNum_SID={items.ItemNum_SID}",
                   "categoryNum_SID={categories.categoryNum_SID}")
STANDIN_SCRIPT("inventory/assigncatitem.php", assignCategoryItem)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto item = OwnedRow::id(ctx, QStringLiteral("ItemNum_SID"), "items", "ItemNum_SID", caller->accNum);
    const auto cat = OwnedRow::id(ctx, QStringLiteral("categoryNum_SID"), "categories", "categoryNum_SID", caller->accNum);
    if (!item || !cat)
        return ScriptReply::refusal(QStringLiteral("No such brand or category in this account"));
    const QString status = ctx.field(QStringLiteral("status"));
    // INSERT OR IGNORE makes a repeated link a no-op, and deleting a missing link changes nothing.
    if (status == QLatin1String("0"))
        Sql::exec(ctx.db(), QStringLiteral("INSERT OR IGNORE INTO item_categories (ItemNum_SID, categoryNum_SID) VALUES (?, ?)"),
                  {*item, *cat});
    else if (status == QLatin1String("7"))
        Sql::exec(ctx.db(), QStringLiteral("DELETE FROM item_categories WHERE ItemNum_SID = ? AND categoryNum_SID = ?"),
                  {*item, *cat});
    else
        return ScriptReply::refusal(QStringLiteral("status must be 0 or 7"));
    return ScriptReply::success();
}

STANDIN_SCRIPT_IDS("inventory/addvarity.php", "itemNum_SID={items.ItemNum_SID}")
STANDIN_SCRIPT("inventory/addvarity.php", addVariety)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto item = OwnedRow::id(ctx, QStringLiteral("itemNum_SID"), "items", "ItemNum_SID", caller->accNum);
    if (!item)
        return ScriptReply::refusal(QStringLiteral("No such brand in this account"));
    if (auto problem = productProblem(ctx))
        return *problem;
    QStringList marks;
    // One placeholder per product key, so the statement has 24 with the two leading ones.
    for (qsizetype i = 0; i < productKeys().size(); ++i)
        marks.append(QStringLiteral("?"));
    // Account and brand first, then the product values, matching the column order of the
    // statement.
    QVariantList values = {caller->accNum, *item};
    values += productValues(ctx);
    // Column names come from productKeys, never from the request, so only listed columns are
    // written.
    QSqlQuery q = Sql::exec(ctx.db(),
                            QStringLiteral("INSERT INTO products (accNum, itemNum_SID, %1) VALUES (?, ?, %2)")
                                .arg(productKeys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                            values);
    return ScriptReply::success({{QStringLiteral("varietyNum_SID"), q.lastInsertId().toString()}});
}

STANDIN_SCRIPT_IDS("inventory/updatevarity.php", "itemNum_SID={items.ItemNum_SID}",
                   "varietyNum_SID={products.varietyNum_SID}")
STANDIN_SCRIPT("inventory/updatevarity.php", updateVariety)
{
    ScriptReply refused;
    const auto caller = ctx.signedIn(&refused);
    if (!caller)
        return refused;
    const auto item = OwnedRow::id(ctx, QStringLiteral("itemNum_SID"), "items", "ItemNum_SID", caller->accNum);
    const auto variety =
        OwnedRow::id(ctx, QStringLiteral("varietyNum_SID"), "products", "varietyNum_SID", caller->accNum);
    if (!item || !variety)
        return ScriptReply::refusal(QStringLiteral("No such product of this brand in this account"));
    if (auto problem = productProblem(ctx))
        return *problem;
    QStringList sets;
    for (const QString &k : productKeys())
        sets.append(k + QStringLiteral(" = ?"));
    QVariantList values = productValues(ctx);
    // Brand and product ids come last, matching itemNum_SID = ? and the WHERE; the product is set
    // to the given brand.
    values += QVariantList{*item, *variety};
    Sql::exec(ctx.db(),
              QStringLiteral("UPDATE products SET %1, itemNum_SID = ? WHERE varietyNum_SID = ?")
                  .arg(sets.join(QStringLiteral(", "))),
              values);
    return ScriptReply::success();
}
