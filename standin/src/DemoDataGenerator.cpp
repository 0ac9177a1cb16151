/*
 * Fills an empty database with reproducible demo data for two accounts. fill checks that no user
 * exists, opens one transaction, adds users and memberships, then builds each account in turn and
 * hands the purchase, attendance, driver and customer extras to their own helpers. addAccount
 * works in dependency order, keeping the ids each RowInserter hands back so later rows can point
 * at them: categories, vendors, brands and products, tax regions, routes and customers, drivers,
 * invoices, then purchase orders. All choices come from one random engine seeded in the
 * constructor, so the same seed and the same order of draws give the same data. Adding or moving a
 * pick shifts everything drawn after it.
 */
#include "DemoDataGenerator.h"

#include "AttendanceDemoData.h"
#include "CustomerRouteDemo.h"
#include "DriverDemoData.h"
#include "OrderTotals.h"
#include "PurchaseDemoData.h"
#include "RowInserter.h"
#include "Sql.h"
#include "SqlError.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace {

// Formats with exactly two decimals, so 9.2 becomes 9.20.
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

QString num(qint64 v)
{
    return QString::number(v);
}

// Dates count back from a fixed day, so that the data never changes.
const QDate demoToday(2025, 1, 15);

// A negative count moves forward, so dateBack(-365) is a year after the fixed day; licence expiry
// dates use this.
QString dateBack(int days)
{
    return demoToday.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

const char *const categoryNames[] = {
    "Red Wine", "White Wine", "Rosé", "Sparkling", "Champagne", "Dessert Wine", "Fortified", "Orange Wine",
    "Natural Wine", "Organic", "Pinot Noir", "Cabernet Sauvignon", "Merlot", "Syrah", "Chardonnay",
    "Sauvignon Blanc", "Riesling", "Pinot Gris", "Malbec", "Tempranillo", "Sangiovese", "Nebbiolo", "Zinfandel",
    "Grenache", "Craft Beer", "Lager", "IPA", "Stout", "Cider", "Perry", "Whisky", "Gin", "Vodka", "Rum", "Brandy",
    "Olive Oil", "Specialty Foods", "Gift Packs", "Magnums", "Half Bottles"};
const char *const inactiveCategoryNames[] = {"Discontinued", "Samples", "Old Stock"};

const char *const vendorWords1[] = {"Silver", "Golden", "Stone", "River", "Hill", "North", "Old", "Red",
                                    "Blue", "Iron", "Cedar", "Willow", "Granite", "Maple", "Copper"};
const char *const vendorWords2[] = {"Oak", "Vale", "Ridge", "Creek", "Field", "Harbour", "Crest", "Meadow",
                                    "Grove", "Bay"};
const char *const vendorWords3[] = {"Imports", "Wines", "Distributors", "Cellars", "Trading", "Estates"};

const char *const brandPrefixes[] = {"Château", "Domaine", "Bodega", "Tenuta", "Weingut",
                                     "Quinta", "Casa", "Clos", "Maison", "Estate"};
const char *const surnames[] = {"Martin", "Rossi", "Müller", "García", "Dubois", "Silva", "Novak", "Keller",
                                "Moreau", "Bianchi", "Fischer", "López", "Laurent", "Ricci", "Weber", "Santos",
                                "Bernard", "Conti", "Schmidt", "Ferreira", "Petit", "Romano", "Wagner", "Costa",
                                "Girard", "Greco", "Hoffmann", "Pereira", "Roux", "Marino"};
const char *const brandSuffixes[] = {"", " Reserve", " Valley", " Heritage"};

// Per product type: the names its products cycle through, three bottle sizes and two case sizes
// picked by product position, and ranges for alcohol and bottle price. An alcohol range that tops
// out at 0 means no alcohol is drawn.
struct ProductType
{
    const char *ltype;
    const char *const *names;
    int nameCount;
    const char *sizes[3];
    const char *caseSizes[2];
    double alcoholLo, alcoholHi;
    double priceLo, priceHi;
};

const char *const wineNames[] = {"Cabernet Sauvignon", "Merlot", "Pinot Noir", "Syrah", "Chardonnay",
                                 "Sauvignon Blanc", "Riesling", "Malbec", "Tempranillo", "Grenache",
                                 "Rosé", "Brut", "Late Harvest", "Zinfandel", "Nebbiolo"};
const char *const beerNames[] = {"Pale Ale", "Lager", "Porter", "Stout", "IPA", "Pilsner", "Wheat Beer"};
const char *const ciderNames[] = {"Dry Cider", "Sweet Cider", "Pear Cider", "Rosé Cider"};
const char *const spiritNames[] = {"Single Malt", "London Dry Gin", "Vodka", "Dark Rum", "Brandy XO"};
const char *const oilNames[] = {"Extra Virgin Olive Oil", "Early Harvest Oil", "Picual Oil"};
const char *const specialtyNames[] = {"Gift Box", "Tasting Pack", "Truffle Salt", "Crackers"};
const char *const otherNames[] = {"Mixer", "Tonic", "Sparkling Water"};

// nameCount must equal the length of the names array, since variety names index it modulo that
// count.
const ProductType productTypes[] = {
    {"Wine", wineNames, 15, {"750", "375", "1500"}, {"12", "6"}, 9.0, 20.5, 9.0, 90.0},
    {"Beer", beerNames, 7, {"330", "500", "355"}, {"24", "12"}, 3.5, 9.0, 2.0, 6.0},
    {"Cider", ciderNames, 4, {"330", "500", "750"}, {"24", "12"}, 4.0, 8.0, 2.5, 9.0},
    {"Spirit", spiritNames, 5, {"700", "750", "1000"}, {"6", "12"}, 37.5, 46.0, 20.0, 120.0},
    {"EVOO", oilNames, 3, {"500", "750", "250"}, {"12", "6"}, 0.0, 0.0, 8.0, 30.0},
    {"Specialty", specialtyNames, 4, {"1", "1", "1"}, {"12", "6"}, 0.0, 0.0, 5.0, 40.0},
    {"Other", otherNames, 3, {"200", "330", "500"}, {"24", "12"}, 0.0, 0.0, 1.0, 3.0},
};

struct Place
{
    const char *city, *county, *state, *zip;
};
// City regions are made in this order, one per place, which lets a customer's place index find its
// city region.
const Place places[] = {
    {"Portland", "Multnomah", "OR", "97201"}, {"Salem", "Marion", "OR", "97301"},
    {"Eugene", "Lane", "OR", "97401"},        {"Seattle", "King", "WA", "98101"},
    {"Tacoma", "Pierce", "WA", "98402"},      {"Spokane", "Spokane", "WA", "99201"},
    {"Chicago", "Cook", "IL", "60601"},       {"Springfield", "Sangamon", "IL", "62701"},
    {"Boise", "Ada", "ID", "83702"},
};
const char *const states[] = {"OR", "WA", "IL", "ID"};
const char *const streets[] = {"Main Street", "Harbour Road", "Vine Avenue", "Cellar Lane", "Oak Drive",
                               "Market Square", "River Walk", "Station Road", "High Street", "Elm Court"};
const char *const customerKinds[] = {"Wine Bar", "Bistro", "Liquor Store", "Market", "Deli", "Tavern",
                                     "Restaurant", "Bottle Shop", "Grocery", "Hotel"};
const char *const specialCustomers[] = {"Café Ñandú", "Brasserie Œuvre", "Smørrebrød & Co", "Zoë's Cantina"};
// Six of the eleven entries are Retailer, so about half the customers draw it; retailers are the
// ones charged line tax.
const char *const customerTypes[] = {"Retailer", "Retailer", "Retailer", "Retailer", "Retailer", "Retailer",
                                     "Distributor", "Wholesaler", "Restaurant", "Restaurant", "Other"};
const char *const paymentProcesses[] = {"NONE", "FINTECH", "CASH", "CARD", "CHEQUE", "TRANSFER"};
const char *const firstNames[] = {"Alex", "Sam", "Jordan", "Riley", "Taylor", "Morgan", "Jamie", "Casey",
                                  "Avery", "Quinn", "Rowan", "Elliot"};
const char *const lastNames[] = {"Reed", "Hale", "Brooks", "Lane", "Frost", "Wells", "Shaw", "Price", "Hart",
                                 "Stone"};
// USD appears three times, so three of seven draws give it.
const char *const currencies[] = {"USD", "USD", "USD", "EUR", "GBP", "CAD", "AUD"};

} // namespace

// The seven figures fill Scale in its member order; the other two scales use the same order.
DemoDataGenerator::Scale DemoDataGenerator::demoScale()
{
    return {300, 10, 400, 40, 220, 340, 150};
}

DemoDataGenerator::Scale DemoDataGenerator::largeScale(double times)
{
    // Every scaled figure is rounded and kept at least 1, while the second and fourth stay fixed.
    // With times 0.5 the first becomes 500, and with times 0.0001 it becomes 1 rather than 0.
    const auto of = [times](int n) { return std::max(1, int(std::lround(n * times))); };
    return {of(1000), 20, of(5000), 80, of(3000), of(1000), of(400)};
}

DemoDataGenerator::Scale DemoDataGenerator::smallAccountScale()
{
    return {40, 5, 60, 10, 30, 40, 20};
}

// The engine is seeded once here; every later draw comes from it in call order.
DemoDataGenerator::DemoDataGenerator(QSqlDatabase db, quint32 seed) : m_db(std::move(db)), m_rng(seed) {}

// Draws uniformly from 0 to n-1. n must be at least 1, so every list a pick indexes must be
// non-empty.
int DemoDataGenerator::pick(int n)
{
    return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng));
}

// Draws from [lo, hi) with the same engine, so it advances the shared random sequence just as pick
// does.
double DemoDataGenerator::between(double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(m_rng);
}

void DemoDataGenerator::fill(bool large, double times)
{
    // Any existing user stops the fill, so a database that already has users is left unchanged.
    if (Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong() > 0)
        return;
    // All rows go in one transaction: any exception rolls it back and is rethrown, so a failed
    // fill leaves no partial data.
    if (!m_db.transaction())
        throw SqlError("cannot start the demo transaction");
    try {
        addUsersAndAccounts();
        // Account 1001 takes the large scale when asked; 1002 always stays small.
        addAccount(1001, large ? largeScale(times) : demoScale());
        addAccount(1002, smallAccountScale());
        PurchaseDemoData::add(m_db, large);
        if (large)
            AttendanceDemoData::addLargeRoster(m_db, 1001, std::max(1, int(std::lround(200 * times))));
        RowInserter chats(m_db, QStringLiteral("chat_known"), {QStringLiteral("chat_id"), QStringLiteral("title")});
        chats.insert({QStringLiteral("-1001234567890"), QStringLiteral("Dovrelant Alerts")});
    } catch (...) {
        m_db.rollback();
        throw;
    }
    if (!m_db.commit())
        throw SqlError("cannot commit the demo data");
}

// User numbers are given explicitly, so the memberships can refer to them without reading anything
// back.
void DemoDataGenerator::addUsersAndAccounts()
{
    RowInserter accounts(m_db, QStringLiteral("accounts"),
                         {QStringLiteral("accNum"), QStringLiteral("Name"), QStringLiteral("addr"),
                          QStringLiteral("companyLogo")});
    accounts.insert({1001, QStringLiteral("Dovrelant Cellars"), QStringLiteral("12 Harbour Road, Portland, OR 97201"),
                     QStringLiteral("cellars.png")});
    accounts.insert({1002, QStringLiteral("Dovrelant North"), QStringLiteral("3 Ridge Street, Seattle, WA 98101"),
                     QStringLiteral("north.png")});

    RowInserter users(m_db, QStringLiteral("users"),
                      {QStringLiteral("userNum"), QStringLiteral("email"), QStringLiteral("name")});
    // Memberships link users to accounts with an access level stored as text; users 1 and 2 belong
    // to both accounts with different levels.
    RowInserter members(m_db, QStringLiteral("memberships"),
                        {QStringLiteral("userNum"), QStringLiteral("accNum"), QStringLiteral("accountLevel")});
    users.insert({1, QStringLiteral("demo@dovrelant.test"), QStringLiteral("Demo User")});
    members.insert({1, 1001, QStringLiteral("1")});
    members.insert({1, 1002, QStringLiteral("3")});
    users.insert({2, QStringLiteral("crew@dovrelant.test"), QStringLiteral("Casey Crew")});
    members.insert({2, 1001, QStringLiteral("2")});
    members.insert({2, 1002, QStringLiteral("4")});
    users.insert({3, QStringLiteral("warehouse@dovrelant.test"), QStringLiteral("Wren Warehouse")});
    members.insert({3, 1001, QStringLiteral("5")});
    users.insert({4, QStringLiteral("driver@dovrelant.test"), QStringLiteral("Drew Driver")});
    members.insert({4, 1001, QStringLiteral("6")});
    // Signs in but belongs to no account.
    users.insert({5, QStringLiteral("nobody@dovrelant.test"), QStringLiteral("Noel Nobody")});
}

void DemoDataGenerator::addAccount(qint64 acc, const Scale &scale)
{
    // Categories
    RowInserter categories(m_db, QStringLiteral("categories"),
                           {QStringLiteral("accNum"), QStringLiteral("categoryName"), QStringLiteral("sequence"),
                            QStringLiteral("created_AT"), QStringLiteral("parent"), QStringLiteral("status")});
    // Only active category ids are kept, so products and item links never point at the three
    // inactive ones.
    QList<qint64> categoryIds;
    int seq = 1;
    // A braced list is worked out left to right, so dateBack sees seq already raised: the first
    // category gets sequence 1 and a date 898 days back, and the fortieth gets sequence 40 and 859
    // days back.
    for (const char *name : categoryNames)
        categoryIds << categories.insert({acc, QString::fromUtf8(name), num(seq++),
                                          dateBack(900 - seq) + QStringLiteral(" 09:00:00"), QStringLiteral("0"),
                                          QStringLiteral("1")});
    // The inactive ones continue the numbering, taking sequences 41 to 43, with status 0.
    for (const char *name : inactiveCategoryNames)
        categories.insert({acc, QString::fromUtf8(name), num(seq++), dateBack(800) + QStringLiteral(" 09:00:00"),
                           QStringLiteral("0"), QStringLiteral("0")});

    // Vendors
    RowInserter vendors(m_db, QStringLiteral("vendors"),
                        {QStringLiteral("accNum"), QStringLiteral("producer"), QStringLiteral("addr"),
                         QStringLiteral("addr2"), QStringLiteral("city"), QStringLiteral("st"), QStringLiteral("zip"),
                         QStringLiteral("country"), QStringLiteral("phone1"), QStringLiteral("phone2"),
                         QStringLiteral("email"), QStringLiteral("licNum"), QStringLiteral("licExpiry"),
                         QStringLiteral("fein"), QStringLiteral("contactNumber"), QStringLiteral("custImg"),
                         QStringLiteral("status")});
    struct VendorRow
    {
        qint64 id;
        QString producer;
    };
    QList<VendorRow> vendorRows;
    for (int v = 0; v < scale.vendors; ++v) {
        const Place &pl = oneOf(places);
        // Producer names are distinct for the first 150 vendors and then repeat: vendor 150 gets
        // the same three words as vendor 0.
        const QString producer = QStringLiteral("%1 %2 %3")
                                     .arg(QLatin1String(vendorWords1[v % 15]), QLatin1String(vendorWords2[(v / 15) % 10]),
                                          QLatin1String(vendorWords3[v % 6]));
        // Phones step by 37, so vendor 2 gets 5035550074; odd vendors also get a second phone
        // ending in 0000.
        const QString phone = QStringLiteral("503%1").arg(5550000 + v * 37);
        // Values follow the column order above. licExpiry lies 365 + v days after the fixed day,
        // and every tenth vendor (v = 9, 19, ...) gets status 1.
        vendorRows.append({vendors.insert({acc, producer, num(10 + pick(900)) + u' ' + QLatin1String(oneOf(streets)),
                                           v % 3 == 0 ? QStringLiteral("Unit %1").arg(1 + pick(20)) : QString(),
                                           QLatin1String(pl.city), QLatin1String(pl.state), QLatin1String(pl.zip),
                                           QStringLiteral("USA"), phone, v % 2 ? phone.left(6) + QStringLiteral("0000")
                                                                               : QString(),
                                           QStringLiteral("orders%1@vendor.test").arg(v + 1),
                                           QStringLiteral("LIC-%1").arg(40000 + v), dateBack(-365 - v) +
                                               QStringLiteral(" 00:00:00.000"),
                                           QStringLiteral("%1-%2").arg(10 + v % 89).arg(1000000 + v * 7919),
                                           phone, v % 4 == 0 ? QStringLiteral("vendor_1.png") : QString(),
                                           v % 10 == 9 ? QStringLiteral("1") : QStringLiteral("0")}),
                           producer});
    }

    // Brands and products
    RowInserter items(m_db, QStringLiteral("items"),
                      {QStringLiteral("accNum"), QStringLiteral("name"), QStringLiteral("fastcode"),
                       QStringLiteral("img"), QStringLiteral("vendorID_SID")});
    RowInserter links(m_db, QStringLiteral("item_categories"),
                      {QStringLiteral("ItemNum_SID"), QStringLiteral("categoryNum_SID")});
    const QStringList productColumns = {
        QStringLiteral("accNum"), QStringLiteral("itemNum_SID"), QStringLiteral("categoryNum_SID"),
        QStringLiteral("ItemNumberAssigned"), QStringLiteral("variety"), QStringLiteral("vintage"),
        QStringLiteral("ltype"), QStringLiteral("Bottlesize"), QStringLiteral("caseqty"), QStringLiteral("alcohol"),
        QStringLiteral("onhand"), QStringLiteral("priceBottle"), QStringLiteral("priceCase"),
        QStringLiteral("priceHvBottle"), QStringLiteral("priceHvCase"), QStringLiteral("priceTvBottle"),
        QStringLiteral("priceTvCase"), QStringLiteral("warehouseLocation"), QStringLiteral("WHBin2"),
        QStringLiteral("WHBin3"), QStringLiteral("barcodecase"), QStringLiteral("barcodebottle"),
        QStringLiteral("bottleCost"), QStringLiteral("caseCost"), QStringLiteral("landedCaseCost"),
        QStringLiteral("manageStock")};
    RowInserter products(m_db, QStringLiteral("products"), productColumns);
    struct ProductRow
    {
        qint64 id;
        QString label;
        int caseqty;
        double priceBottle;
        double cost;
    };
    QList<ProductRow> productRows;
    // At least one vendor is needed, as each brand takes vendor b modulo this count.
    const int vendorCount = int(vendorRows.size());
    for (int b = 0; b < scale.brands; ++b) {
        // Brand names repeat only after 1200 brands, the product of the 10 prefixes, 30 surnames
        // and 4 suffixes.
        const QString brand = QString::fromUtf8(brandPrefixes[b % 10]) + u' ' + QString::fromUtf8(surnames[(b / 10) % 30])
                              + QLatin1String(brandSuffixes[(b / 300) % 4]);
        // fastcode is 10000, plus a thousand times the last digit of the account, plus the brand
        // index; brand 7 of account 1001 gets 11007.
        const qint64 itemId = items.insert({acc, brand, num(10000 + acc % 10 * 1000 + b),
                                            QStringLiteral("brand_%1.png").arg(1 + b % 8),
                                            vendorRows[b % vendorCount].id});
        // Brand endings 6 to 9 map to beer, cider, spirit and oil; the clamp keeps the index
        // inside the table.
        const int typeIndex = b % 10 < 6 ? 0 : b % 10 - 5; // mostly wine, then the other types
        const ProductType &type = productTypes[qMin(typeIndex, int(std::size(productTypes)) - 1)];
        // Because 7 and 40 share no factor, any 40 consecutive brands take each of the 40 active
        // categories once as their main category. Every third brand gets a second link five places
        // on.
        const qint64 mainCategory = categoryIds[(b * 7) % categoryIds.size()];
        links.insert({itemId, mainCategory});
        if (b % 3 == 0)
            links.insert({itemId, categoryIds[(b * 7 + 5) % categoryIds.size()]});
        for (int p = 0; p < scale.productsPerBrand; ++p) {
            // Once p passes the type's name count, the names come round again, so No. p is
            // appended to keep the brand's varieties apart.
            const QString variety = QString::fromUtf8(type.names[(b + p) % type.nameCount])
                                    + (p >= type.nameCount ? QStringLiteral(" No. %1").arg(p) : QString());
            const QString size = QLatin1String(type.sizes[p % 3]);
            const int caseqty = QString::fromLatin1(type.caseSizes[p % 2]).toInt();
            // Types with no alcohol range skip this draw, so only their price takes a random
            // number.
            const double alcohol = type.alcoholHi > 0 ? between(type.alcoholLo, type.alcoholHi) : 0.0;
            const double price = between(type.priceLo, type.priceHi);
            const double cost = price * 0.6;
            // On average one product in twenty has no stock; the others hold whole cases plus a
            // loose remainder below a case. The two extra picks happen only in that second branch.
            const int stock = pick(20) == 0 ? 0 : pick(60) * caseqty + pick(caseqty);
            // serial counts products across all brands of this account and drives item numbers,
            // bins and barcodes.
            const int serial = int(productRows.size());
            // Vintages run from 2012 to 2023 by (b + p) % 12; every seventh product of a wine
            // brand (p = 6, 13, ...) is NV.
            const QString vintage = type.ltype == QLatin1String("Wine")
                                        ? (p % 7 == 6 ? QStringLiteral("NV") : num(2012 + (b + p) % 12))
                                        : QString();
            // For a bottle price of 10.00 and 12 to the case: case 114.00, the two volume tiers
            // 9.20/105.60 and 8.50/96.00, and costs rounded to 6 a bottle, 72 a case and 78 landed
            // (77.76). Barcodes pad acc × 10^8 + serial to 12 digits after a leading 1 or 2, so
            // serial 5 of account 1001 gives 1100100000005.
            const qint64 id = products.insert(
                {acc, itemId, mainCategory, num(100000 + serial), variety, vintage, QLatin1String(type.ltype), size,
                 num(caseqty), QString::number(alcohol, 'f', 1), num(stock), money(price), money(price * caseqty * 0.95),
                 money(price * 0.92), money(price * caseqty * 0.88), money(price * 0.85), money(price * caseqty * 0.8),
                 QStringLiteral("A%1-%2").arg(1 + serial % 20).arg(1 + serial % 12), QStringLiteral("B%1").arg(serial % 50),
                 serial % 5 == 0 ? QStringLiteral("C%1").arg(serial % 30) : QString(),
                 QStringLiteral("1%1").arg(acc * 100000000LL + serial, 12, 10, QLatin1Char('0')),
                 QStringLiteral("2%1").arg(acc * 100000000LL + serial, 12, 10, QLatin1Char('0')),
                 num(qint64(std::lround(cost))), num(qint64(std::lround(cost * caseqty))),
                 num(qint64(std::lround(cost * caseqty * 1.08))), pick(10) == 0 ? QStringLiteral("0") : QStringLiteral("1")});
            productRows.append({id, brand + u' ' + variety, caseqty, price, cost});
        }
    }

    // Tax regions, one "NONE" of each type, and their rates
    RowInserter regions(m_db, QStringLiteral("tax_regions"),
                        {QStringLiteral("accNum"), QStringLiteral("regionName"), QStringLiteral("regionType")});
    RowInserter rates(m_db, QStringLiteral("tax_rates"),
                      {QStringLiteral("accNum"), QStringLiteral("taxID"), QStringLiteral("ttype"),
                       QStringLiteral("size"), QStringLiteral("tax1"), QStringLiteral("tax2"), QStringLiteral("tax3")});
    QList<qint64> regionIds[4]; // by regionType 1..3; element 0 is "NONE"
    for (int type = 1; type <= 3; ++type) {
        const qint64 none = regions.insert({acc, QStringLiteral("NONE"), num(type)});
        regionIds[type] << none;
        // The NONE regions carry zero rates for the common types and sizes.
        rates.insert({acc, none, QStringLiteral("Wine,Cider,Beer,Spirit"), QStringLiteral("750,375,1500,330,500,700"),
                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    }
    QStringList seenCounties;
    for (const Place &pl : places) {
        regionIds[1] << regions.insert({acc, QString::fromLatin1(pl.city), QStringLiteral("1")});
        // A county shared by several places gets only one region; the places listed have nine
        // distinct counties.
        if (!seenCounties.contains(QLatin1String(pl.county))) {
            seenCounties << QLatin1String(pl.county);
            regionIds[2] << regions.insert({acc, QString::fromLatin1(pl.county) + QStringLiteral(" County"),
                                            QStringLiteral("2")});
        }
    }
    for (const char *st : states)
        regionIds[3] << regions.insert({acc, QString::fromLatin1(st), QStringLiteral("3")});
    // Index 0, the NONE region, is skipped. Rates rise with type and position through f =
    // 0.05·type + 0.01·i, so the first city region (type 1, i 1) gets wine taxes of 0.16, 0.26 and
    // 0.41.
    for (int type = 1; type <= 3; ++type) {
        for (int i = 1; i < regionIds[type].size(); ++i) {
            const double f = 0.05 * type + 0.01 * i;
            rates.insert({acc, regionIds[type][i], QStringLiteral("Wine,Cider"), QStringLiteral("750,375,1500"),
                          money(0.10 + f), money(0.20 + f), money(0.35 + f)});
            rates.insert({acc, regionIds[type][i], QStringLiteral("Beer"), QStringLiteral("330,355,500"),
                          money(0.03 + f / 4), money(0.05 + f / 4), money(0.08 + f / 4)});
            rates.insert({acc, regionIds[type][i], QStringLiteral("Spirit"), QStringLiteral("700,750,1000"),
                          money(0.50 + f), money(0.90 + f), money(1.60 + f)});
        }
    }

    // Routes, customers and drivers
    RowInserter routes(m_db, QStringLiteral("routes"),
                       {QStringLiteral("accNum"), QStringLiteral("RouteName"), QStringLiteral("RouteCity"),
                        QStringLiteral("RouteState")});
    QList<qint64> routeIds;
    // Ten routes over nine places: route 10 wraps back to the first place.
    for (int r = 0; r < 10; ++r) {
        const Place &pl = places[r % std::size(places)];
        // Route names join a number and a city, such as Route 3 Eugene.
        routeIds << routes.insert({acc, QStringLiteral("Route %1 %2").arg(r + 1).arg(QLatin1String(pl.city)),
                                   QLatin1String(pl.city), QLatin1String(pl.state)});
    }
    RowInserter customers(m_db, QStringLiteral("customers"),
                          {QStringLiteral("accNum"), QStringLiteral("name"), QStringLiteral("addr"),
                           QStringLiteral("addr2"), QStringLiteral("city"), QStringLiteral("st"), QStringLiteral("zip"),
                           QStringLiteral("country"), QStringLiteral("county"), QStringLiteral("phone"),
                           QStringLiteral("phone2"), QStringLiteral("email"), QStringLiteral("licNum"),
                           QStringLiteral("LicExpiry"), QStringLiteral("contactPerson"),
                           QStringLiteral("contactNumber"), QStringLiteral("cookId"), QStringLiteral("fein"),
                           QStringLiteral("custType"), QStringLiteral("payment_process"), QStringLiteral("cust_hold"),
                           QStringLiteral("taxCityID"), QStringLiteral("taxStateID"), QStringLiteral("taxCountyID"),
                           QStringLiteral("custStatus"), QStringLiteral("custImg"), QStringLiteral("pricingScheme")});
    RowInserter routeCustomers(m_db, QStringLiteral("route_customers"),
                               {QStringLiteral("routeID"), QStringLiteral("custId_SID")});
    struct CustomerRow
    {
        qint64 id;
        bool retailer;
    };
    QList<CustomerRow> customerRows;
    for (int c = 0; c < scale.customers; ++c) {
        const int placeIndex = pick(int(std::size(places)));
        const Place &pl = places[placeIndex];
        // The first four customers take the special names with non-ASCII letters. Later ones are
        // built from a surname, a kind and their number, so customer 4 is Dubois's Wine Bar 5.
        const QString name = c < int(std::size(specialCustomers))
                                 ? QString::fromUtf8(specialCustomers[c])
                                 : QStringLiteral("%1's %2 %3")
                                       .arg(QString::fromUtf8(surnames[c % 30]), QLatin1String(customerKinds[(c / 30) % 10]))
                                       .arg(c + 1);
        const QString type = QLatin1String(oneOf(customerTypes));
        // Customer phones step by 53, so customer 2 gets 2063000106; every third customer also has
        // a second phone, 7770000 after the area code.
        const QString phone = QStringLiteral("206%1").arg(3000000 + c * 53);
        const QString contact = QLatin1String(oneOf(firstNames)) + u' ' + QLatin1String(oneOf(lastNames));
        // Most customers name their city, county and state regions; some
        // name none ("0" or empty stands for the "NONE" region).
        const bool taxed = c % 8 != 0;
        // One customer in eight (c = 0, 8, 16, ...) is untaxed. A taxed one gets its own city's
        // region through 1 + placeIndex, which relies on the city list holding one region per
        // place in places order after NONE, plus a random non-NONE state and county. Untaxed
        // customers skip those two picks, so every later draw shifts.
        const qint64 id = customers.insert(
            {acc, name, num(1 + pick(999)) + u' ' + QLatin1String(oneOf(streets)),
             c % 4 == 0 ? QStringLiteral("Suite %1").arg(100 + pick(300)) : QString(), QLatin1String(pl.city),
             QLatin1String(pl.state), QLatin1String(pl.zip), QStringLiteral("USA"), QLatin1String(pl.county), phone,
             c % 3 == 0 ? phone.left(3) + QStringLiteral("7770000") : QString(),
             QStringLiteral("buyer%1@customer.test").arg(c + 1), QStringLiteral("RL-%1").arg(700000 + c),
             dateBack(-200 - c % 500), contact, QStringLiteral("971%1").arg(2000000 + c * 31),
             QLatin1String(pl.state) == QLatin1String("IL") ? QStringLiteral("CK%1").arg(5000 + c) : QString(),
             QStringLiteral("%1-%2").arg(20 + c % 79).arg(2000000 + c * 7), type, QLatin1String(oneOf(paymentProcesses)),
             c % 11 == 0 ? QStringLiteral("Yes") : QStringLiteral("No"),
             taxed ? num(regionIds[1][1 + placeIndex]) : QStringLiteral("0"),
             taxed ? num(regionIds[3][1 + pick(int(regionIds[3].size()) - 1)]) : QString(),
             taxed ? num(regionIds[2][1 + pick(int(regionIds[2].size()) - 1)]) : QStringLiteral("0"),
             c % 13 == 12 ? QStringLiteral("2") : QStringLiteral("1"),
             c % 5 == 4 ? QString() : QStringLiteral("cust_%1.png").arg(1 + c % 6),
             c % 2 ? QStringLiteral("Standard") : QStringLiteral("High Volume")});
        // Customers are spread over the routes in turn: customer c goes on route c % 10.
        routeCustomers.insert({routeIds[c % routeIds.size()], id});
        customerRows.append({id, type == QLatin1String("Retailer")});
    }
    // The driver ids are needed for the invoices below. The list must be non-empty whenever an
    // invoice with a status other than 1 or 2 is made, because it is indexed modulo its size.
    const QList<qint64> driverIds = DriverDemoData::add(m_db, acc, routeIds, demoToday);

    // Sales invoices with their lines, payments and photos
    RowInserter invoices(m_db, QStringLiteral("invoices"),
                         {QStringLiteral("accNum"), QStringLiteral("invoiceNum"), QStringLiteral("invType"),
                          QStringLiteral("invSystemStatus"), QStringLiteral("custId_SID"), QStringLiteral("salerep"),
                          QStringLiteral("userNum"), QStringLiteral("odate"), QStringLiteral("sdate"),
                          QStringLiteral("ddate"), QStringLiteral("InvoiceDate"), QStringLiteral("totalBal"),
                          QStringLiteral("totalRec"), QStringLiteral("driver_ID")});
    RowInserter lines(m_db, QStringLiteral("invoice_lines"),
                      {QStringLiteral("invItem_SID"), QStringLiteral("invID_SID"), QStringLiteral("accNum"),
                       QStringLiteral("varietyNum_SID"), QStringLiteral("itemTempNum"), QStringLiteral("product"),
                       QStringLiteral("orderQty"), QStringLiteral("caseqty"), QStringLiteral("price"),
                       QStringLiteral("priceCase"), QStringLiteral("tax1"), QStringLiteral("tax2"),
                       QStringLiteral("tax3"), QStringLiteral("gtotal"), QStringLiteral("grandtotal"),
                       QStringLiteral("pickUp"), QStringLiteral("readyQty"), QStringLiteral("PickUpQty"),
                       QStringLiteral("deliveredQty")});
    RowInserter payments(m_db, QStringLiteral("invoice_payments"),
                         {QStringLiteral("invID_SID"), QStringLiteral("accNum"), QStringLiteral("TransNum"),
                          QStringLiteral("type"), QStringLiteral("date"), QStringLiteral("amount")});
    RowInserter images(m_db, QStringLiteral("invoice_images"),
                       {QStringLiteral("invID_SID"), QStringLiteral("accNum"), QStringLiteral("img"),
                        QStringLiteral("title"), QStringLiteral("date"), QStringLiteral("desc")});
    // Open invoices cycle through these statuses by n % 8, so statuses 2 and 9 come twice as often
    // as the others.
    const char *const openStatuses[] = {"1", "2", "2", "6", "7", "8", "9", "9"};
    const int invoiceCount = scale.openInvoices + scale.completedInvoices;
    // TransNum and itemTempNum are derived from the fixed day's start in milliseconds. Lines get
    // transBase - n*1000 - l, which stays distinct while an invoice has fewer than 1000 lines;
    // here it has at most 5.
    const qint64 transBase = QDateTime(demoToday.startOfDay()).toMSecsSinceEpoch();
    const QString salesReps[] = {QStringLiteral("Demo User"), QStringLiteral("Casey Crew")};
    for (int n = 0; n < invoiceCount; ++n) {
        const bool completed = n < scale.completedInvoices; // older invoices first
        const QString status = completed ? QStringLiteral("3") : QLatin1String(openStatuses[n % 8]);
        // The customer is drawn at random, so a customer may have many invoices or none.
        const CustomerRow &cust = customerRows[pick(int(customerRows.size()))];
        // Completed invoices take the lower indexes and the greater ages. With 560 invoices, a
        // completed invoice 0 is 30 + 560 = 590 days old, while open invoices are under 30 days
        // old.
        const int age = completed ? 30 + (invoiceCount - n) % 600 : (invoiceCount - n) % 30;
        // Only statuses 8 and 9 and completed invoices count as shipped and get a delivery date;
        // status 1 gets no sdate either.
        const bool shipped = status == QLatin1String("8") || status == QLatin1String("9") || completed;
        const QString odate = dateBack(age);
        // sdate falls a day after the order and ddate two days after, both clamped so they never
        // pass the fixed day.
        const qint64 invId = invoices.insert(
            {acc, num(100000 + n + 1), QStringLiteral("I"), status, cust.id, salesReps[n % 2], 1 + n % 2, odate,
             status == QLatin1String("1") ? QString() : dateBack(qMax(0, age - 1)),
             shipped ? dateBack(qMax(0, age - 2)) : QString(), odate + QStringLiteral(" 10:%1:00").arg(10 + n % 50),
             QStringLiteral("0.00"), QStringLiteral("0.00"),
             (status == QLatin1String("1") || status == QLatin1String("2")) ? 0 : driverIds[n % driverIds.size()]});
        double total = 0;
        const int lineCount = 1 + pick(5);
        for (int l = 0; l < lineCount; ++l) {
            // Each line draws a random product of this account, so productRows must not be empty.
            const ProductRow &pr = productRows[pick(int(productRows.size()))];
            // A line takes one to four cases plus a loose remainder below one case.
            const int bottles = (1 + pick(4)) * pr.caseqty + pick(pr.caseqty);
            const double taxEach = cust.retailer ? 0.35 : 0.0;
            const double gtotal = bottles * pr.priceBottle;
            // Retailers pay 0.35 a bottle in each of three taxes: 14 bottles at 10.00 give a
            // gtotal of 140.00 and a grandtotal of 154.70.
            const double grand = gtotal + bottles * taxEach * 3;
            // The total sums the two-decimal strings, so a payment made from it matches the stored
            // lines to the cent.
            total += money(grand).toDouble();
            // Lines count as picked once the status is neither 1 nor 2; under status 6 only the
            // even lines (l = 0, 2, 4) are.
            const bool picked = status != QLatin1String("1") && status != QLatin1String("2")
                                && (status != QLatin1String("6") || l % 2 == 0);
            // invItem_SID starts empty and is set to the row id by the update after the loop.
            // pickUp is 3 once shipped under any status but 8, otherwise 1 when picked;
            // deliveredQty likewise leaves out status 8.
            lines.insert(
                {QString(), invId, acc, pr.id, num(transBase - n * 1000 - l), pr.label, num(bottles), num(pr.caseqty),
                 money(pr.priceBottle), money(pr.priceBottle * pr.caseqty), money(taxEach), money(taxEach),
                 money(taxEach), money(gtotal), money(grand),
                 shipped && status != QLatin1String("8") ? QStringLiteral("3") : (picked ? QStringLiteral("1") : QStringLiteral("0")),
                 picked || shipped ? num(bottles) : QStringLiteral("0"), shipped ? num(bottles) : QStringLiteral("0"),
                 shipped && status != QLatin1String("8") ? num(bottles) : QStringLiteral("0")});
        }
        if (completed || status == QLatin1String("9")) {
            // Completed invoices are paid in full, while status 9 pays 40 percent rounded down to
            // the cent, so a 100.00 total gets 40.00.
            const double first = completed ? total : std::floor(total * 0.4 * 100) / 100;
            payments.insert({invId, acc, num(transBase - age * 86400000LL), num(1 + n % 5), dateBack(qMax(0, age - 3)),
                             money(first)});
        }
        // Every fourth shipped invoice gets one photo, alternating between two files.
        if (shipped && n % 4 == 0)
            images.insert({invId, acc, QStringLiteral("IMGDATA/INVOICES/photo_%1.png").arg(1 + n % 2),
                           QStringLiteral("Delivery"), dateBack(qMax(0, age - 2)),
                           QStringLiteral("Signed delivery note")});
    }

    // Fills the empty invItem_SID of the lines just inserted with their own id.
    Sql::exec(m_db, QStringLiteral("UPDATE invoice_lines SET invItem_SID = id WHERE invItem_SID = ''"));
    // Invoice totals were inserted as 0.00 and are only now computed from the lines, so this call
    // must follow the invoice loop.
    OrderTotals::recomputeInvoices(m_db);

    // Purchase orders with lines and payments
    RowInserter orders(m_db, QStringLiteral("purchase_orders"),
                       {QStringLiteral("accNum"), QStringLiteral("poNum"), QStringLiteral("vendorID"),
                        QStringLiteral("currency"), QStringLiteral("invType"), QStringLiteral("porep"),
                        QStringLiteral("userNum"), QStringLiteral("odate"), QStringLiteral("sdate"),
                        QStringLiteral("ddate"), QStringLiteral("status"), QStringLiteral("totalBal"),
                        QStringLiteral("totalRec")});
    RowInserter poLines(m_db, QStringLiteral("purchase_lines"),
                        {QStringLiteral("idpo_SID"), QStringLiteral("accNum"), QStringLiteral("varietyNum_SID"),
                         QStringLiteral("itemTempNum"), QStringLiteral("product"), QStringLiteral("orderQty"),
                         QStringLiteral("caseqty"), QStringLiteral("price"), QStringLiteral("priceCase"),
                         QStringLiteral("total"), QStringLiteral("receivedQty")});
    RowInserter poPayments(m_db, QStringLiteral("purchase_payments"),
                           {QStringLiteral("idpo_SID"), QStringLiteral("accNum"), QStringLiteral("TransNum"),
                            QStringLiteral("type"), QStringLiteral("date"), QStringLiteral("amount")});
    for (int n = 0; n < scale.purchaseOrders; ++n) {
        // Purchase statuses cycle from 1 to 4: status 1 has no sdate, 3 and 4 get a ddate and
        // count as received, and only 4 is paid, in full.
        const QString status = num(1 + n % 4);
        // Older orders come first: age counts down from the order count, modulo 200.
        const int age = (scale.purchaseOrders - n) % 200;
        const qint64 vendorIndex = pick(vendorCount);
        double total = 0;
        const qint64 poId = orders.insert(
            {acc, QStringLiteral("PO-%1").arg(5000 + n), vendorRows[vendorIndex].id, QLatin1String(oneOf(currencies)),
             QStringLiteral("I"), salesReps[n % 2], 1 + n % 2, dateBack(age),
             status == QLatin1String("1") ? QString() : dateBack(qMax(0, age - 2)),
             status == QLatin1String("3") || status == QLatin1String("4") ? dateBack(qMax(0, age - 5)) : QString(),
             status, QStringLiteral("0.00"), QStringLiteral("0.00")});
        const int lineCount = 1 + pick(4);
        for (int l = 0; l < lineCount; ++l) {
            const ProductRow &pr = productRows[pick(int(productRows.size()))];
            // Purchase lines hold whole cases only, 2 to 11 of them, priced at cost.
            const int bottles = (2 + pick(10)) * pr.caseqty;
            const double lineTotal = bottles * pr.cost;
            total += lineTotal;
            poLines.insert({poId, acc, pr.id, num(transBase - n * 1000 - l), pr.label, num(bottles), num(pr.caseqty),
                            money(pr.cost), money(pr.cost * pr.caseqty), money(lineTotal),
                            status == QLatin1String("1") || status == QLatin1String("2") ? QStringLiteral("0")
                                                                                          : num(bottles)});
        }
        const double paid = status == QLatin1String("4") ? total : 0.0;
        if (paid > 0)
            poPayments.insert({poId, acc, num(transBase - age * 86400000LL), num(1 + n % 5), dateBack(qMax(0, age - 6)),
                               money(paid)});
    }

    // As with invoices, purchase totals go in as 0.00 and are computed here.
    OrderTotals::recomputePurchases(m_db);

    // Staff attendance
    AttendanceDemoData::addShiftsLocationsDevices(m_db, acc);
    AttendanceDemoData::addStaffAndRecords(m_db, acc);
    // Runs last because it reads this account's lowest and highest route and driver ids; it draws
    // no random numbers.
    CustomerRouteDemo::add(m_db, acc);
}
