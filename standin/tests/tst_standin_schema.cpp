// A database made before device numbers became texts opens with its devices
// kept, their numbers now texts beside a key of their own.

#include "Schema.h"
#include "Sql.h"
#include "SqlError.h"

#include <QSqlDatabase>
#include <QtTest>

// Each slot opens its own named in-memory connection and creates a table in an older layout. It
// then runs Schema::create and checks the rows and columns that result.
class TestStandinSchema : public QObject
{
    Q_OBJECT

private slots:
    void devicesKeyedByNumberMoveOver()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "schema");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        // The old layout: deviceNum is the INTEGER PRIMARY KEY, and there is no deviceID column.
        Sql::exec(db, "CREATE TABLE attendance_devices (deviceNum INTEGER PRIMARY KEY, accNum INTEGER NOT NULL DEFAULT 0, "
                      "deviceName TEXT NOT NULL DEFAULT '', deviceEmail TEXT NOT NULL DEFAULT '', timeZone TEXT NOT NULL DEFAULT '', "
                      "status TEXT NOT NULL DEFAULT '0', def_shiftID TEXT NOT NULL DEFAULT '', locationID TEXT NOT NULL DEFAULT '', "
                      "locationReq TEXT NOT NULL DEFAULT '0')");
        // Positional values fill all nine columns in their declared order.
        Sql::exec(db, "INSERT INTO attendance_devices VALUES (7, 1001, 'Door', 'd@x.test', 'UTC', '1', '2', '3', '1')");
        // Schema::create must rebuild the existing table without losing this row.
        Schema::create(db);
        // typeof reports the storage class, so the test checks that the number is now stored as
        // text, not merely that it reads as "7".
        QSqlQuery q = Sql::exec(db, "SELECT deviceID, typeof(deviceNum), deviceNum, deviceName, status, locationReq "
                                    "FROM attendance_devices");
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QString("text"));
        QCOMPARE(q.value(2).toString(), QString("7"));
        QCOMPARE(q.value(3).toString(), QString("Door"));
        QCOMPARE(q.value(4).toString(), QString("1"));
        // Exactly one row survived the move.
        QVERIFY(!q.next());
        // A query with no row gives an invalid QVariant here, so this checks that the table named
        // attendance_devices_before no longer exists.
        QVERIFY(!Sql::scalar(db, "SELECT 1 FROM sqlite_master WHERE name = 'attendance_devices_before'").isValid());
        // Opening again changes nothing.
        Schema::create(db);
        // The count is still 1, so a second create neither copies nor drops rows.
        QCOMPARE(Sql::scalar(db, "SELECT COUNT(*) FROM attendance_devices").toInt(), 1);
        // Numbers are one per account, with their zeros.
        Sql::exec(db, "INSERT INTO attendance_devices (accNum, deviceNum) VALUES (1001, '007')");
        QVERIFY_THROWS_EXCEPTION(SqlError, Sql::exec(db, "INSERT INTO attendance_devices (accNum, deviceNum) VALUES (1001, '007')"));
        Sql::exec(db, "INSERT INTO attendance_devices (accNum, deviceNum) VALUES (1002, '007')");
    }

    void purchaseLinesGetTheirTaxColumns()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "purchaseLines");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        // The table as the first builds made it.
        Sql::exec(db, "CREATE TABLE purchase_lines (id INTEGER PRIMARY KEY, idpo_SID INTEGER NOT NULL DEFAULT 0, "
                      "accNum INTEGER NOT NULL DEFAULT 0, varietyNum_SID INTEGER NOT NULL DEFAULT 0, "
                      "itemTempNum TEXT NOT NULL DEFAULT '', product TEXT NOT NULL DEFAULT '', "
                      "orderQty TEXT NOT NULL DEFAULT '', caseqty TEXT NOT NULL DEFAULT '', price TEXT NOT NULL DEFAULT '', "
                      "priceCase TEXT NOT NULL DEFAULT '', total TEXT NOT NULL DEFAULT '', "
                      "receivedQty TEXT NOT NULL DEFAULT '0')");
        // One row with a total exists before the migration, so the test can see which values the
        // new columns give old rows.
        Sql::exec(db, "INSERT INTO purchase_lines (idpo_SID, total) VALUES (5, '12.00')");
        Schema::create(db);
        // Running create twice checks that it does not try to add columns that already exist.
        Schema::create(db); // a second opening adds nothing
        QSqlQuery q = Sql::exec(db, "SELECT total, tax1, tax2, tax3, t1, t2, t3, grandtotal FROM purchase_lines");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("12.00"));
        // The old row reads "0" for tax1, "0.00" for t1 and an empty grandtotal, while its total
        // is unchanged.
        QCOMPARE(q.value(1).toString(), QString("0"));
        QCOMPARE(q.value(4).toString(), QString("0.00"));
        QCOMPARE(q.value(7).toString(), QString(""));
    }
};

QTEST_GUILESS_MAIN(TestStandinSchema)
#include "tst_standin_schema.moc"
