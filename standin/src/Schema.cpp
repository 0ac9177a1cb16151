/*
 * Builds and upgrades the SQLite schema in one pass: it creates each missing table from its
 * declared column list, adds later-declared columns to tables that lack them, then creates the
 * indexes and the stock view. A database whose attendance devices were keyed by number is handled
 * in three steps. Its table is first renamed aside, then copied into the freshly created table,
 * then dropped. So the rename must come before the CREATE and the copy after it. Each statement is
 * guarded by IF NOT EXISTS or a presence check, so create can run at every start on a new or an
 * existing database.
 */
#include "Schema.h"

#include "Sql.h"

namespace {

// One table's name and the body of its CREATE TABLE; in addedColumns the second string is instead
// one column definition whose first word is the column name.
struct Table
{
    const char *name;
    // Pasted verbatim between the parentheses of CREATE TABLE, so it may hold table constraints
    // such as a composite PRIMARY KEY as well as columns.
    const char *columns;
};

// T is shorthand for a text column that is never NULL: every record field
// the client reads is a text, and an unset one is the empty text.
#define T " TEXT NOT NULL DEFAULT ''"
// The integer counterpart of T, for ids that default to 0 rather than NULL; literal concatenation
// turns "accNum" ID into "accNum INTEGER NOT NULL DEFAULT 0".
#define ID " INTEGER NOT NULL DEFAULT 0"

// No column has a REFERENCES clause, so tables may come in any order; the link tables
// (memberships, item_categories, route_customers, route_drivers) key on the pair, so one pair is
// stored at most once.
const Table tables[] = {
    // Sign-in
    {"users", "userNum INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, name" T
              ", status TEXT NOT NULL DEFAULT '1'"},
    {"accounts", "accNum INTEGER PRIMARY KEY, Name" T ", addr" T ", companyLogo" T},
    {"memberships", "userNum INTEGER NOT NULL, accNum INTEGER NOT NULL, accountLevel TEXT NOT NULL, "
                    "PRIMARY KEY (userNum, accNum)"},
    {"sessions", "id INTEGER PRIMARY KEY, tokenHash TEXT NOT NULL UNIQUE, userNum" ID ", udid" T ", created_AT" T},
    {"otp_codes", "id INTEGER PRIMARY KEY, userNum" ID ", salt" T ", codeHash" T
                  ", expiresAtMs INTEGER NOT NULL, wrongTries INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL DEFAULT 0"},
    // Catalogue
    {"categories", "categoryNum_SID INTEGER PRIMARY KEY, accNum" ID ", categoryName" T ", sequence" T
                   ", created_AT" T ", parent TEXT NOT NULL DEFAULT '0', status TEXT NOT NULL DEFAULT '1'"},
    {"items", "ItemNum_SID INTEGER PRIMARY KEY, accNum" ID ", name" T ", fastcode" T ", img" T ", vendorID_SID" ID},
    {"item_categories", "ItemNum_SID INTEGER NOT NULL, categoryNum_SID INTEGER NOT NULL, "
                        "PRIMARY KEY (ItemNum_SID, categoryNum_SID)"},
    {"products", "varietyNum_SID INTEGER PRIMARY KEY, accNum" ID ", itemNum_SID" ID ", categoryNum_SID" ID
                 ", ItemNumberAssigned" T ", variety" T ", vintage" T ", ltype" T ", Bottlesize" T ", caseqty" T
                 ", alcohol" T ", onhand TEXT NOT NULL DEFAULT '0', priceBottle" T ", priceCase" T
                 ", priceHvBottle" T ", priceHvCase" T ", priceTvBottle" T ", priceTvCase" T
                 ", warehouseLocation" T ", WHBin2" T ", WHBin3" T ", barcodecase" T ", barcodebottle" T
                 ", bottleCost" T ", caseCost" T ", landedCaseCost" T ", manageStock TEXT NOT NULL DEFAULT '1'"},
    // Trading partners and taxes
    {"customers", "custId_SID INTEGER PRIMARY KEY, accNum" ID ", name" T ", addr" T ", addr2" T ", city" T
                  ", st" T ", zip" T ", country" T ", county" T ", phone" T ", phone2" T ", email" T ", licNum" T
                  ", LicExpiry" T ", contactPerson" T ", contactNumber" T ", cookId" T ", fein" T
                  ", custType TEXT NOT NULL DEFAULT 'Retailer', payment_process TEXT NOT NULL DEFAULT 'NONE'"
                  ", cust_hold TEXT NOT NULL DEFAULT 'No', taxCityID TEXT NOT NULL DEFAULT '0'"
                  ", taxStateID TEXT NOT NULL DEFAULT '0', taxCountyID TEXT NOT NULL DEFAULT '0'"
                  ", custStatus TEXT NOT NULL DEFAULT '1', custImg" T ", pricingScheme" T},
    {"vendors", "vendorID_SID INTEGER PRIMARY KEY, accNum" ID ", producer" T ", addr" T ", addr2" T ", city" T
                ", st" T ", zip" T ", country" T ", phone1" T ", phone2" T ", email" T ", licNum" T
                ", licExpiry" T ", fein" T ", contactNumber" T ", custImg" T ", status TEXT NOT NULL DEFAULT '0'"},
    {"tax_regions", "taxID INTEGER PRIMARY KEY, accNum" ID ", regionName" T ", regionType" T},
    {"tax_rates", "rateID INTEGER PRIMARY KEY, accNum" ID ", taxID" ID ", ttype" T ", size" T
                  ", tax1 TEXT NOT NULL DEFAULT '0', tax2 TEXT NOT NULL DEFAULT '0', tax3 TEXT NOT NULL DEFAULT '0'"},
    // Delivery
    {"routes", "routeID INTEGER PRIMARY KEY, accNum" ID ", RouteName" T ", RouteCity" T ", RouteState" T},
    {"route_customers", "routeID INTEGER NOT NULL, custId_SID INTEGER NOT NULL, PRIMARY KEY (routeID, custId_SID)"},
    {"drivers", "driver_ID INTEGER PRIMARY KEY, accNum" ID ", driverName" T ", driverEmail" T ", driverPhone" T
                ", driverCarNo" T ", driverImg" T ", driverStatus TEXT NOT NULL DEFAULT '0', driverLastOnline" T
                ", driverLati" T ", driverLogi" T},
    {"route_drivers", "routeID INTEGER NOT NULL, driver_ID INTEGER NOT NULL, PRIMARY KEY (routeID, driver_ID)"},
    // Sales invoices
    {"invoices", "invID_SID INTEGER PRIMARY KEY, accNum" ID ", invoiceNum" T ", invType TEXT NOT NULL DEFAULT 'I'"
                 ", invSystemStatus TEXT NOT NULL DEFAULT '1', custId_SID" ID ", salerep" T ", userNum" ID
                 ", odate" T ", sdate" T ", ddate" T ", InvoiceDate" T
                 ", totalBal TEXT NOT NULL DEFAULT '0.00', totalRec TEXT NOT NULL DEFAULT '0.00', driver_ID" ID},
    {"invoice_lines", "id INTEGER PRIMARY KEY, invItem_SID" T ", invID_SID" ID ", accNum" ID ", varietyNum_SID" ID
                      ", itemTempNum" T ", product" T ", orderQty" T ", caseqty" T ", price" T ", priceCase" T
                      ", tax1 TEXT NOT NULL DEFAULT '0', tax2 TEXT NOT NULL DEFAULT '0', tax3 TEXT NOT NULL DEFAULT '0'"
                      ", gtotal" T ", grandtotal" T ", pickUp TEXT NOT NULL DEFAULT '0'"
                      ", readyQty TEXT NOT NULL DEFAULT '0', PickUpQty TEXT NOT NULL DEFAULT '0'"
                      ", deliveredQty TEXT NOT NULL DEFAULT '0', refusedQty TEXT NOT NULL DEFAULT '0'"
                      ", damagedQty TEXT NOT NULL DEFAULT '0', returnQty TEXT NOT NULL DEFAULT '0'"
                      ", damageNote" T ", returnNote" T},
    {"invoice_payments", "paymentID INTEGER PRIMARY KEY, invID_SID" ID ", accNum" ID ", TransNum" T ", type" T
                         ", date" T ", amount" T},
    {"invoice_images", "imageID INTEGER PRIMARY KEY, invID_SID" ID ", accNum" ID ", img" T ", title" T ", date" T
                       ", \"desc\"" T},
    // Purchase orders
    {"purchase_orders", "idpo_SID INTEGER PRIMARY KEY, accNum" ID ", poNum" T ", vendorID" ID
                        ", currency TEXT NOT NULL DEFAULT 'USD', invType TEXT NOT NULL DEFAULT 'I', porep" T
                        ", userNum" ID ", odate" T ", sdate" T ", ddate" T ", status TEXT NOT NULL DEFAULT '1'"
                        ", totalBal TEXT NOT NULL DEFAULT '0.00', totalRec TEXT NOT NULL DEFAULT '0.00'"},
    {"purchase_lines", "id INTEGER PRIMARY KEY, idpo_SID" ID ", accNum" ID ", varietyNum_SID" ID ", itemTempNum" T
                       ", product" T ", orderQty" T ", caseqty" T ", price" T ", priceCase" T ", total" T
                       ", receivedQty TEXT NOT NULL DEFAULT '0'"},
    {"purchase_payments", "paymentID INTEGER PRIMARY KEY, idpo_SID" ID ", accNum" ID ", TransNum" T ", type" T
                          ", date" T ", amount" T},
    // Staff attendance
    {"attendance_shifts", "shiftNameID INTEGER PRIMARY KEY, accNum" ID ", ShiftName" T
                          ", status TEXT NOT NULL DEFAULT '0'"},
    {"attendance_locations", "locationID INTEGER PRIMARY KEY, accNum" ID ", placeName" T ", latitude" T
                             ", longitude" T ", accuracy" T ", status TEXT NOT NULL DEFAULT '0'"},
    // A device number is the client's text (leading zeros kept), unique in its account.
    {"attendance_devices", "deviceID INTEGER PRIMARY KEY, accNum" ID ", deviceNum" T ", deviceName" T ", deviceEmail" T
                           ", timeZone" T ", status TEXT NOT NULL DEFAULT '0', def_shiftID" T ", locationID" T
                           ", locationReq TEXT NOT NULL DEFAULT '0'"},
    {"attendance_staff", "staffNum INTEGER PRIMARY KEY, accNum" ID ", Name" T ", fname" T ", lname" T ", dob" T
                         ", mobile" T ", email" T ", staffCode" T ", perHourWage" T ", maxShiftLen" T ", Img" T
                         ", status TEXT NOT NULL DEFAULT '0'"},
    {"attendance_records", "jobNumber INTEGER PRIMARY KEY, accNum" ID ", staffNum" ID ", startTime" T ", endTime" T
                           ", breaksLen TEXT NOT NULL DEFAULT '0', jobStatus TEXT NOT NULL DEFAULT '2'"},
    {"attendance_photos", "photoID INTEGER PRIMARY KEY, jobNumber" ID ", accNum" ID ", img" T ", kind" T},
    // Chat API
    {"chat_known", "chat_id TEXT PRIMARY KEY, title" T},
    {"chat_messages", "messageID INTEGER PRIMARY KEY, chat_id" T ", text" T ", delivered INTEGER NOT NULL, at" T},
    // The geocoder's places (not of an account)
    {"geo_places", "placeID INTEGER PRIMARY KEY, display_name" T ", lat" T ", lon" T},
};

// Columns added after a table was first made: a database made before them
// gets them at start, so a demo database of an earlier build keeps working.
const Table addedColumns[] = {
    // A purchase line's taxes per bottle, their amounts and the line's total.
    {"purchase_lines", "tax1 TEXT NOT NULL DEFAULT '0'"},
    {"purchase_lines", "tax2 TEXT NOT NULL DEFAULT '0'"},
    {"purchase_lines", "tax3 TEXT NOT NULL DEFAULT '0'"},
    {"purchase_lines", "t1 TEXT NOT NULL DEFAULT '0.00'"},
    {"purchase_lines", "t2 TEXT NOT NULL DEFAULT '0.00'"},
    {"purchase_lines", "t3 TEXT NOT NULL DEFAULT '0.00'"},
    {"purchase_lines", "grandtotal" T},
};

#undef T
#undef ID

// Run after the tables and added columns exist, since each names them; a rerun leaves them as they
// are, and the view keeps its first definition because CREATE VIEW IF NOT EXISTS never replaces an
// existing one.
const char *const indexes[] = {
    "CREATE INDEX IF NOT EXISTS products_acc ON products (accNum, varietyNum_SID)",
    "CREATE INDEX IF NOT EXISTS items_acc ON items (accNum)",
    "CREATE INDEX IF NOT EXISTS customers_acc ON customers (accNum)",
    "CREATE INDEX IF NOT EXISTS invoices_acc_status ON invoices (accNum, invSystemStatus)",
    // An invoice's route is the lowest route its customer is on.
    "CREATE INDEX IF NOT EXISTS route_customers_cust ON route_customers (custId_SID, routeID)",
    "CREATE INDEX IF NOT EXISTS invoice_lines_inv ON invoice_lines (invID_SID)",
    "CREATE INDEX IF NOT EXISTS invoice_lines_product ON invoice_lines (varietyNum_SID)",
    "CREATE INDEX IF NOT EXISTS invoice_payments_inv ON invoice_payments (invID_SID)",
    "CREATE INDEX IF NOT EXISTS purchase_orders_acc_status ON purchase_orders (accNum, status)",
    "CREATE INDEX IF NOT EXISTS purchase_lines_po ON purchase_lines (idpo_SID)",
    "CREATE INDEX IF NOT EXISTS purchase_lines_temp ON purchase_lines (idpo_SID, itemTempNum)",
    "CREATE INDEX IF NOT EXISTS sessions_user ON sessions (userNum)",
    "CREATE INDEX IF NOT EXISTS otp_user ON otp_codes (userNum, used)",
    "CREATE UNIQUE INDEX IF NOT EXISTS attendance_devices_num ON attendance_devices (accNum, deviceNum)",
    // Stock that can still be sold: bottles on hand less the bottles on
    // invoices that have not yet left the warehouse (open, confirmed, in the
    // warehouse, ready for driver).
    "CREATE VIEW IF NOT EXISTS product_stock AS "
    "SELECT p.varietyNum_SID AS varietyNum_SID, "
    "CAST(p.onhand AS REAL) - COALESCE((SELECT SUM(CAST(l.orderQty AS REAL)) FROM invoice_lines l "
    "JOIN invoices i ON i.invID_SID = l.invID_SID "
    "WHERE l.varietyNum_SID = p.varietyNum_SID AND i.invSystemStatus IN ('1','2','6','7')), 0) AS actualStock "
    "FROM products p",
};

} // namespace

namespace {
// Databases made before device numbers became texts keep them as the table's
// integer key; their devices move to the new table once.
bool devicesKeyedByNumber(const QSqlDatabase &db)
{
    // table_info's pk is the column's 1-based place in the primary key and 0 when it is not part
    // of it, so a value above 0 marks the older layout where deviceNum itself was the key.
    return Sql::scalar(db, QStringLiteral("SELECT pk FROM pragma_table_info('attendance_devices') WHERE name = 'deviceNum'"))
               .toInt()
        > 0;
}
} // namespace

void Schema::create(const QSqlDatabase &db)
{
    // Checked before any CREATE: once the new table exists, the check would read its layout and
    // report false.
    const bool oldDevices = devicesKeyedByNumber(db);
    // Renaming frees the name, so the CREATE below makes the new layout instead of skipping the
    // existing table.
    if (oldDevices)
        Sql::exec(db, QStringLiteral("ALTER TABLE attendance_devices RENAME TO attendance_devices_before"));
    // CREATE TABLE IF NOT EXISTS leaves an existing table untouched, which is why columns declared
    // later go through addedColumns rather than only the table's own list.
    for (const Table &t : tables)
        Sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                          .arg(QLatin1String(t.name), QLatin1String(t.columns)));
    // On a fresh database purchase_lines has just been created without these columns, so they are
    // added to the empty table here as well.
    for (const Table &added : addedColumns) {
        // The column name is the definition's first word: "grandtotal TEXT NOT NULL DEFAULT ''"
        // gives "grandtotal".
        const QString column = QString::fromLatin1(added.columns).section(QLatin1Char(' '), 0, 0);
        // Field 1 of each table_info row is a column name; every row is scanned to see whether the
        // column is already there.
        QSqlQuery info = Sql::exec(db, QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(added.name)));
        bool present = false;
        while (info.next())
            present = present || info.value(1).toString() == column;
        // Each added column carries a DEFAULT, which SQLite requires to add a NOT NULL column to a
        // table that may hold rows; existing rows take that default.
        if (!present)
            Sql::exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                              .arg(QLatin1String(added.name), QLatin1String(added.columns)));
    }
    for (const char *sql : indexes)
        Sql::exec(db, QString::fromLatin1(sql));
    if (oldDevices) {
        // Runs after the indexes, so the unique (accNum, deviceNum) index already covers the
        // copied rows. deviceID is left out and assigned afresh, with ORDER BY deviceNum handing
        // out the new keys in the old number order. Numbers become texts to match the new column.
        Sql::exec(db, QStringLiteral(
                          "INSERT INTO attendance_devices (accNum, deviceNum, deviceName, deviceEmail, timeZone, status, "
                          "def_shiftID, locationID, locationReq) SELECT accNum, CAST(deviceNum AS TEXT), deviceName, "
                          "deviceEmail, timeZone, status, def_shiftID, locationID, locationReq "
                          "FROM attendance_devices_before ORDER BY deviceNum"));
        // Dropped only after the copy, so the old rows remain until they are in the new table.
        Sql::exec(db, QStringLiteral("DROP TABLE attendance_devices_before"));
    }
}

// Names in the order of the tables array, without the added columns, indexes or view; the digest
// hashes tables in this order and firstId accepts only these names.
QStringList Schema::tableNames()
{
    QStringList names;
    for (const Table &t : tables)
        names << QString::fromLatin1(t.name);
    return names;
}
