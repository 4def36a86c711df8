/*
 * Tests database set-up and the SQL the program relies on, on the embedded SQLite engine or on SQL
 * Server, whichever TestEngine reports. Each test builds its own Fixture. Running the connection
 * test on the fixture creates or upgrades the local database and records every notice it raises.
 * The test then checks tables, seed rows, indexes, views, the amount function, settings, start-up
 * and the copy tables in the accounting database. The fixture's destructor closes the connections
 * and drops any accounting database it made on the server. A few tests check parsing and the
 * statement catalogue without a database.
 */
#include "common/amounts.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "db/databasesetup.h"
#include "db/schema.h"
#include "db/serverdiscovery.h"
#include "db/sqlexec.h"
#include "support/testhome.h"

#include <QSettings>
#include <QSqlQuery>
#include <QSysInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

// Test fixture: the connection parameters start from engineParams(), and notices collects each
// (kind, text) pair reported by test() in the order they came, so a test must clear it between
// runs.
struct Fixture : testing::TestHome {
    ConnectionParams params = engineParams();
    QList<QPair<NoticeKind, QString>> notices;

    // Runs the connection test with the current params, records every notice, and reports only
    // whether it succeeded. Calling it again on an existing database runs the upgrade path.
    bool test() {
        return testConnection(dm, params, false,
                              [this](NoticeKind k, const QString& t) {
                                  notices.append({k, t});
                              })
            .succeeded;
    }
    QSqlDatabase db() { return dm.local(); }
    // The table name is pasted into the SQL as it stands, so only the fixed names in these tests
    // are passed.
    int count(const QString& table) {
        return scalar(db(), QStringLiteral("select count(*) from ") + table).toInt();
    }
    void exec(const QString& sql) { execSql(db(), sql); }
    // The total is stored as text such as "1,000.50", so the views must parse it; shipping is
    // always '5.00', which the month totals test relies on. The date goes through dateParameter
    // instead of being bound as it stands.
    void addOrder(const QString& id, const QString& status, const QString& date, const QString& total,
                  const QString& mobile = QStringLiteral("0500"),
                  const QString& name = QStringLiteral("Ann")) {
        execSql(
            db(),
            QStringLiteral("insert into Orders000 (Order_id, Status, Post_date, Order_total, Order_shipping, "
                           "Mobile, _billing_first_name) values (:id, :st, :d, :t, '5.00', :m, :n)"),
            {{"id", id},
             {"st", status},
             {"d", dm.dateParameter(date, "date")},
             {"t", total},
             {"m", mobile},
             {"n", name}});
    }
    // Reading a missing table's columns throws an Error, so the exception means that the table is
    // absent.
    bool hasTable(const QSqlDatabase& db, const QString& name) {
        try {
            TestEngine::columns(db, name);
            return true;
        } catch (const Error&) {
            return false;
        }
    }

    // The accounting system's database as far as the program reads it: its account table, and `accounts`.
    void createAccountingDatabase(const QString& name, const QStringList& accounts) {
        // The table has only the code and the name, the two columns the account checks read.
        QStringList sql{QStringLiteral("create table ac000 (code nvarchar(20), name nvarchar(100))")};
        for (const QString& a : accounts)
            sql << QStringLiteral("insert into ac000 values (%1)").arg(a);
        if (TestEngine::isServer()) {
            // The name is recorded so that the destructor drops this database.
            accountingDatabase = name;
            TestEngine::onMaster(QStringLiteral("CREATE DATABASE [%1]").arg(name));
            TestEngine::onServer(name, sql);
            return;
        }
        QSqlDatabase acc = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("acc-setup"));
        acc.setDatabaseName(dir.path() + QStringLiteral("/home/") + name);
        // The home folder is created first, because SQLite does not create missing folders when it
        // opens a file.
        QDir().mkpath(dir.path() + QStringLiteral("/home"));
        if (!acc.open())
            qFatal("cannot create the accounting database");
        for (const QString& s : sql)
            execSql(acc, s);
        // The handle is released before removeDatabase; otherwise Qt warns that the connection is
        // still in use.
        acc.close();
        acc = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("acc-setup"));
    }
    QString accountingDatabase;
    ~Fixture() {
        // Closes the connections before the drop, since a server database cannot be dropped while
        // it is in use.
        dm.closeConnections();
        if (!accountingDatabase.isEmpty())
            TestEngine::dropDatabase(accountingDatabase);
    }
};

// On the server the name is unique for each run and ends in "_amn"; on SQLite it is the file
// "amn.db" in the home folder.
QString accountingName() {
    return TestEngine::isServer() ? TestEngine::uniqueDatabaseName() + QStringLiteral("_amn")
                                  : QStringLiteral("amn.db");
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    // Runs the set-up three times over changed data. The seed tables keep their edits and get no
    // duplicate rows, the two working tables are emptied, and user tables such as websites000 keep
    // their rows.
    void schemaIsIdempotentAndEmptiesOnlyWorkingTables() {
        Fixture f;
        QVERIFY(f.test());
        // A fresh set-up gives exactly one notice, the success text with its CRLF.
        QCOMPARE(f.notices.size(), 1);
        QCOMPARE(f.notices.first().second, QStringLiteral("Successfully connected...\r\n"));
        if (!TestEngine::isServer())
            QVERIFY(QFile::exists(f.dir.path() + QStringLiteral("/home/qv000.db")));

        // One row in each working table, a changed setting and a deleted seed row; the next two
        // set-ups must handle each of these as described above.
        f.exec(QStringLiteral("insert into copyitems (order_id) values ('1')"));
        f.exec(QStringLiteral("insert into copyfromexcel (Order_id) values ('1')"));
        f.exec(QStringLiteral(
            "insert into websites000 (website, consumer_key, consumer_secret) values ('w','k','s')"));
        f.exec(QStringLiteral("update set000 set val = ';' where element = 'thousands_separator'"));
        f.exec(QStringLiteral("delete from HiddenColumns000 where ColumnIndex = 23"));
        QVERIFY(f.test());
        QVERIFY(f.test());

        // set000 keeps its 8 rows and does not add the setting back, since its value was changed
        // rather than deleted.
        QCOMPARE(f.count(QStringLiteral("set000")), 8);
        QCOMPARE(f.count(QStringLiteral("HiddenColumns000")), 23); // a deleted seed row is not re-seeded
        QCOMPARE(f.count(QStringLiteral("reports000")), 3);        // the shipped templates, once each
        QCOMPARE(f.count(QStringLiteral("copyitems")), 0);
        QCOMPARE(f.count(QStringLiteral("copyfromexcel")), 0);
        QCOMPARE(f.count(QStringLiteral("websites000")), 1);
        QCOMPARE(scalar(f.db(), QStringLiteral("select val from set000 where element='thousands_separator'"))
                     .toString(),
                 QStringLiteral(";"));
        // The seeded layout: which columns are shown (the flag reads the reverse of its name) and their
        // widths.
        {
            QList<int> shown, widths;
            QSqlQuery layout = execSql(f.db(), QStringLiteral("select ColumnIndex, IsHidden, LastWidth from "
                                                              "HiddenColumns000 order by ColumnIndex"));
            // Rows come in ColumnIndex order, so the widths list has 23 entries, one for each
            // seeded column, 0 to 22.
            while (layout.next()) {
                if (layout.value(1).toInt() == 1)
                    shown << layout.value(0).toInt();
                widths << layout.value(2).toInt();
            }
            QCOMPARE(shown, (QList<int>{0, 1, 2, 3, 6, 9, 11, 12, 14, 15, 17, 20}));
            QCOMPARE(widths, (QList<int>{65,  100, 120, 200, 52, 73,  79, 76, 54, 57, 61, 60,
                                         100, 150, 140, 50,  50, 200, 50, 50, 60, 50, 50}));
        }

        // The three shipped templates come in id order. Only the first is the default, and their
        // paths lie under the test home's Docs folder with native separators.
        QSqlQuery q = execSql(
            f.db(), QStringLiteral("select TemplateName, FilePath, defaultRep from reports000 order by id"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("A4 Design"));
        QCOMPARE(q.value(1).toString(),
                 QDir::toNativeSeparators(f.dir.path() +
                                          QStringLiteral("/Docs/Quillerby/2.0/Reports/A4 Design.fr3")));
        QCOMPARE(q.value(2).toInt(), 1);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Thermal paper size"));
        QCOMPARE(q.value(2).toInt(), 0);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Packing slip"));
        QCOMPARE(q.value(1).toString(),
                 QDir::toNativeSeparators(f.dir.path() +
                                          QStringLiteral("/Docs/Quillerby/2.0/Reports/Packing slip.fr3")));
        QCOMPARE(q.value(2).toInt(), 0);
        QVERIFY(!q.next());

        // Column order of the working tables matters to the accounting copies.
        const QSqlRecord items = TestEngine::columns(f.db(), QStringLiteral("copyitems"));
        QCOMPARE(items.fieldName(3), QStringLiteral("total_tax"));
        QCOMPARE(items.fieldName(4), QStringLiteral("line_total"));
        const QSqlRecord headers = TestEngine::columns(f.db(), QStringLiteral("copyfromexcel"));
        // 39 columns, with the two fee columns last, at 37 and 38.
        QCOMPARE(headers.count(), 39);
        QCOMPARE(headers.fieldName(12), QStringLiteral("Cart_subtotal"));
        QCOMPARE(headers.fieldName(20), QStringLiteral("Cart_discount"));
        QCOMPARE(headers.fieldName(37), QStringLiteral("Order_Fee_total"));
        QCOMPARE(headers.fieldName(38), QStringLiteral("Order_Fee_names"));
        // Fixed column counts of the main tables: a column added or removed in the schema changes
        // these numbers.
        QCOMPARE(TestEngine::columns(f.db(), QStringLiteral("Orders000")).count(), 36);
        QCOMPARE(TestEngine::columns(f.db(), QStringLiteral("Products000")).count(), 26);
    }

    // Phone numbers with a country code and blanks are longer than the 15 characters databases were once made
    // with; such a database is widened by the next set-up, its view and index made again.
    void oldNarrowPhoneColumnIsWidened() {
        // SQLite does not enforce declared text lengths, so the narrowing cannot be reproduced
        // there.
        if (!TestEngine::isServer())
            QSKIP("the embedded engine has no column widths");
        Fixture f;
        QVERIFY(f.test());
        // The view and the index on Mobile are dropped before the ALTER, so the set-up must
        // recreate both after it widens the column.
        execBatch(
            f.db(),
            QStringLiteral("DROP VIEW dbo.ReturnCustomer; DROP INDEX [IX_Orders000_Mobile] ON dbo.Orders000; "
                           "ALTER TABLE dbo.Orders000 ALTER COLUMN [Mobile] nvarchar(15);"));
        // "+966 50 123 4567" has 16 characters, one more than nvarchar(15) holds, so the insert
        // fails before the upgrade.
        QVERIFY_THROWS_EXCEPTION(
            Error, f.addOrder("1", "completed", "2024-01-01 10:00:00", "5.00", "+966 50 123 4567"));
        QVERIFY(f.test());
        f.addOrder("1", "completed", "2024-01-01 10:00:00", "5.00", "+966 50 123 4567");
        // Reading from the view shows that it was recreated over the widened column.
        QCOMPARE(scalar(f.db(), QStringLiteral("select mobile from ReturnCustomer")).toString(),
                 QStringLiteral("+966 50 123 4567"));
    }

    // A database made by an earlier version has two indexes of the order history that no statement reads;
    // the next set-up drops them and keeps every other index.
    void setUpDropsTheHistoryIndexesNothingReads() {
        if (TestEngine::isServer())
            QSKIP("SQL Server keeps its indexes");
        Fixture f;
        QVERIFY(f.test());
        // Lists the indexes written in the schema; "sql is not null" leaves out the ones SQLite
        // makes by itself for constraints, which have no SQL text.
        const auto indexes = [&] {
            QStringList names;
            QSqlQuery q =
                execSql(f.db(), QStringLiteral("select name from sqlite_master where type = 'index' "
                                               "and sql is not null order by name"));
            while (q.next())
                names << q.value(0).toString();
            return names;
        };
        const QStringList current = indexes();
        QVERIFY(current.contains(QStringLiteral("IX_Orders000_Status_Totals")));
        QVERIFY(current.contains(QStringLiteral("IX_Orders000_Payment")));
        QVERIFY(!current.contains(QStringLiteral("IX_Orders000_Status_Post_date")));
        QVERIFY(!current.contains(QStringLiteral("IX_Orders000_Billing_email")));

        // Recreates an older database: two unread history indexes are added and IX_Orders000_City
        // is removed.
        f.exec(QStringLiteral("create index IX_Orders000_Billing_email on Orders000 (Billing_email)"));
        f.exec(QStringLiteral("create index IX_Orders000_Status_Post_date on Orders000 (Status, Post_date)"));
        f.exec(QStringLiteral("drop index IX_Orders000_City")); // and one the upgrade must bring back
        QVERIFY(f.test());
        // After the upgrade the index list must equal the fresh one: both extra indexes gone and
        // the dropped one back.
        QCOMPARE(indexes(), current);
    }

    // New embedded databases are laid out in pages of 16 KiB; one made with another size keeps it and opens
    // as before.
    void pageSizeOfNewDatabasesOnly() {
        if (TestEngine::isServer())
            QSKIP("the embedded engine only");
        const auto pageSize = [](const QSqlDatabase& db) {
            return scalar(db, QStringLiteral("pragma page_size")).toInt();
        };
        {
            Fixture f;
            QVERIFY(f.test());
            // A fresh file gets 16 KiB pages.
            QCOMPARE(pageSize(f.db()), 16384);
        }
        Fixture f;
        {
            QDir().mkpath(f.dir.path() + QStringLiteral("/home"));
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old-db"));
            old.setDatabaseName(f.dir.path() + QStringLiteral("/home/qv000.db"));
            QVERIFY(old.open());
            execSql(old, QStringLiteral("pragma page_size=4096"));
            execSql(old, QStringLiteral("create table kept (x int)"));
            old.close();
        }
        // Called after the block, so that the old handle no longer exists when the named
        // connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("old-db"));
        QVERIFY(f.test());
        // The set-up opens the existing file and leaves its page size as it is, and the new tables
        // then work in it.
        QCOMPARE(pageSize(f.db()), 4096);
        f.addOrder("1", "completed", "2024-01-01 10:00:00", "5.00");
        QCOMPARE(f.count(QStringLiteral("Orders000")), 1);
        QCOMPARE(f.count(QStringLiteral("kept")), 0);
    }

    // SQLite's memory counts take one global mutex on every allocation; several connections reading at once
    // (the statistics window, the customer list) met on it. The program turns them off before the library's
    // first use, so they stay at nothing however much is read.
    void sqliteKeepsNoMemoryCounts() {
        if (TestEngine::isServer())
            QSKIP("the embedded engine only");
        Fixture f;
        QVERIFY(f.test());
        // Fifty inserts make enough allocations that any memory count left on would show a
        // non-zero value.
        for (int i = 0; i < 50; ++i)
            f.addOrder(QString::number(i), QStringLiteral("completed"), QStringLiteral("2024-01-01 10:00:00"),
                       QStringLiteral("5.00"));
        QCOMPARE(f.count(QStringLiteral("Orders000")), 50);
        QCOMPARE(sqlite3_memory_used(), sqlite3_int64(0));
    }

    void taxRateKeepsItsFraction() {
        Fixture f;
        QVERIFY(f.test());
        // The second row gives only a name, so the columns that follow take their defaults.
        f.exec(QStringLiteral("insert into taxes000 (TaxeName, Rate) values ('VAT', 7.5)"));
        f.exec(QStringLiteral("insert into taxes000 (TaxeName) values ('Default')"));
        QSqlQuery q = execSql(
            f.db(), QStringLiteral("select Rate, Priority, compound, shipping from taxes000 order by ID"));
        QVERIFY(q.next());
        // 7.5 comes back with its fraction, so the column does not round to an integer.
        QCOMPARE(q.value(0).toDouble(), 7.5);
        QVERIFY(q.next());
        // The defaults of the row that gave only a name: Rate 1, Priority 0 and compound 0.
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), 0);
    }

    void monthTotalsViewFollowsCompletedYears() {
        Fixture f;
        QVERIFY(f.test());
        const SchemaInstaller schema(f.dm.catalogue());
        const QString exists = f.dm.catalogue().statement(QStringLiteral("month_totals_view_exists"));
        // The view is made only when a completed order exists; a fresh database has none.
        QCOMPARE(scalar(f.db(), exists).toInt(), 0); // no completed order, no view

        // Completed orders fall in 2023 and 2024; the 2022 order is still "processing" and adds no
        // year.
        f.addOrder("1", "completed", "2023-01-15 10:00:00", "1,000.50");
        f.addOrder("2", "Completed", "2024-01-20 10:00:00", "20.00"); // status compares without case
        f.addOrder("3", "completed", "2024-03-02 09:00:00", "2,500.25");
        f.addOrder("4", "processing", "2022-03-02 09:00:00", "99.00");
        schema.createMonthTotalsView(f.db(), true);

        // Two fixed columns, then a total column and a shipping column for each completed year in
        // turn: 2 + 2×2 = 6.
        const QSqlRecord r = TestEngine::columns(f.db(), QStringLiteral("OrderTotalsByMonthYear1"));
        QStringList names;
        for (int i = 0; i < r.count(); ++i)
            names << r.fieldName(i);
        QCOMPARE(names, (QStringList{"month", "month_name", "2023", "order_shipping_total_2023", "2024",
                                     "order_shipping_total_2024"}));
        // Only the months that have orders get a row, so January and March are the only two rows.
        QSqlQuery q = execSql(f.db(), QStringLiteral("select * from OrderTotalsByMonthYear1 order by month"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("January"));
        QCOMPARE(q.value(2).toDouble(), 1000.5); // grouped amounts of 1,000 and more sum correctly
        QCOMPARE(q.value(4).toDouble(), 20.0);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        // March 2023 has no orders, and its column shows 0 rather than NULL.
        QCOMPARE(q.value(2).toDouble(), 0.0); // no 2023 orders in March
        QCOMPARE(q.value(4).toDouble(), 2500.25);
        // One 2024 March order with the fixed 5.00 shipping gives 5.0.
        QCOMPARE(q.value(5).toDouble(), 5.0);
        QVERIFY(!q.next());
        q.finish();

        // A test keeps the existing view; a re-creation follows new years.
        f.addOrder("5", "completed", "2025-06-01 08:00:00", "1.00");
        // The connection test keeps the existing view, so 2025 does not show until the view is
        // created again; that adds a pair of columns: 6 + 2 = 8.
        QVERIFY(f.test());
        QCOMPARE(TestEngine::columns(f.db(), QStringLiteral("OrderTotalsByMonthYear1")).count(), 6);
        schema.createMonthTotalsView(f.db(), true);
        QCOMPARE(TestEngine::columns(f.db(), QStringLiteral("OrderTotalsByMonthYear1")).count(), 8);
    }

    void returnCustomerView() {
        Fixture f;
        QVERIFY(f.test());
        // Phone 0501 has three completed orders, 1,200.00 + 300.00 + 1.00 = 1501, and one
        // cancelled order, which is not counted.
        f.addOrder("1", "completed", "2024-01-01 10:00:00", "1,200.00", "0501", "Ann");
        f.addOrder("2", "completed", "2024-05-01 10:00:00", "300.00", "0501", "Annie");
        f.addOrder("3", "completed", "2024-05-01 10:00:00", "1.00", "0501", "Zed");
        f.addOrder("4", "cancelled", "2024-09-01 10:00:00", "9.00", "0501", "Late");
        f.addOrder("5", "completed", "2024-02-01 10:00:00", "5.00", QString(), "NoPhone");
        QSqlQuery q =
            execSql(f.db(), QStringLiteral("select mobile, num_orders, total_orders, last_order_date, "
                                           "last_order_customer_name from ReturnCustomer"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("0501"));
        QCOMPARE(q.value(1).toInt(), 3);
        QCOMPARE(q.value(2).toDouble(), 1501.0);
        QCOMPARE(DataModule::filterDateText(q.value(3)), QStringLiteral("2024-05-01 10:00:00"));
        // Two orders share the latest date, and the expected name for that tie is "Zed".
        QCOMPARE(q.value(4).toString(), QStringLiteral("Zed"));
        QVERIFY(!q.next()); // an order without a phone drops out
    }

    void amountsThatAreNotAmountsFail() {
        Fixture f;
        QVERIFY(f.test());
        // fn gives the function's name as each engine calls it.
        const QString amount = TestEngine::fn("qv_amount");
        QCOMPARE(
            scalar(f.db(), QStringLiteral("select %1(:t)").arg(amount), {{"t", "1,234,567.89"}}).toDouble(),
            1234567.89);
        // NULL goes in and NULL comes out, with no error.
        QVERIFY(scalar(f.db(), QStringLiteral("select %1(NULL)").arg(amount)).isNull());
        // A total of "abc" makes the sum fail with an Error instead of counting as zero.
        f.addOrder("1", "completed", "2024-01-01 10:00:00", "abc");
        QVERIFY_THROWS_EXCEPTION(
            Error, scalar(f.db(), QStringLiteral("select sum(total_orders) from ReturnCustomer")));
        if (!TestEngine::isServer()) // the counts of the embedded engine's own SQL go through this one
            QVERIFY_THROWS_EXCEPTION(Error, execSql(f.db(), QStringLiteral("select qv_int('2.5')")));
    }

    // The database reads a stored amount exactly as the program does, on either engine.
    void amountFunctionAgreesWithTheProgram() {
        Fixture f;
        QVERIFY(f.test());
        const QString sql = QStringLiteral("select %1(:t)").arg(TestEngine::fn("qv_amount"));
        // Grouped thousands, a comma as decimal mark, blanks, signs, partial numbers and junk.
        // Each one must give the same result in SQL as parseAmount gives in C++.
        for (const QString& text : {QStringLiteral("12"),
                                    QStringLiteral("12.5"),
                                    QStringLiteral("1,234,567.89"),
                                    QStringLiteral("1.234.567,89"),
                                    QStringLiteral("-1,234.50"),
                                    QStringLiteral("  12.5 "),
                                    QStringLiteral("1.234"),
                                    QStringLiteral("1,234"),
                                    QStringLiteral("0,5"),
                                    QStringLiteral("12,50"),
                                    QStringLiteral("1.000.000"),
                                    QStringLiteral(".5"),
                                    QStringLiteral("abc"),
                                    QStringLiteral("12a"),
                                    QStringLiteral("1 234"),
                                    QStringLiteral("\t12.5"),
                                    QStringLiteral("12.5\n"),
                                    QStringLiteral("1,2,3"),
                                    QStringLiteral("-"),
                                    QStringLiteral("1.2.3,4.5"),
                                    QStringLiteral("1,2345,678"),
                                    QStringLiteral("1234,567.5"),
                                    QStringLiteral(",123"),
                                    QString(""),
                                    QStringLiteral("+12"),
                                    QStringLiteral("5."),
                                    QStringLiteral("1,234."),
                                    QStringLiteral("--5"),
                                    QStringLiteral("-0"),
                                    QStringLiteral("-12.75"),
                                    QStringLiteral("00012.50"),
                                    QStringLiteral("-.5"),
                                    QStringLiteral("0.1")}) {
            const std::optional<double> expected = parseAmount(text);
            std::optional<double> got;
            try {
                // A thrown Error counts as "no value", just as an empty optional from parseAmount
                // does.
                got = scalar(f.db(), sql, {{"t", text}}).toDouble();
            } catch (const Error&) {
            }
            // Both sides must agree on whether a value exists before the values are compared.
            QVERIFY2(got.has_value() == expected.has_value(), qPrintable(QStringLiteral("\"%1\"").arg(text)));
            if (expected)
                QCOMPARE(*got, *expected);
        }
    }

    void programSettings_data() {
        // Columns: the SQL applied before reading, whether readSettings fails, and the settings
        // expected afterwards: separator, digits, report format and tax switch.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("processTax");
        // The digit count is part of the report format, so 2 digits give "%2.2n" and 0 give
        // "%2.0n".
        QTest::newRow("fresh database") << QString() << false << "," << 2 << "%2.2n"
                                        << "no";
        QTest::newRow("no decimals") << "update set000 set val='0' where element='decimal_digit_number'"
                                     << false << "," << 0 << "%2.0n"
                                     << "no";
        // Long values are cut: the separator ".," keeps only "." and "yesss" becomes "yes".
        QTest::newRow("long values are cut")
            << "update set000 set val=case element when 'thousands_separator' then '.,' "
               "when 'Program_Will_Process_Tax' then 'yesss' else val end"
            << false << "." << 2 << "%2.2n"
            << "yes";
        // A missing separator fails after the digits were taken; the tax switch keeps its initial value.
        QTest::newRow("missing separator")
            << "delete from set000 where element='thousands_separator'" << true << "" << 4 << "%2.4n"
            << "";
        // With the digits missing, reading stops before anything is taken, so every field keeps
        // its initial value.
        QTest::newRow("missing digits fail first")
            << "delete from set000 where element in ('decimal_digit_number','thousands_separator')" << true
            << "" << 0 << ""
            << "";
        // "2.5" is not a whole number of digits, so it fails just as a missing value does.
        QTest::newRow("digits not whole")
            << "update set000 set val='2.5' where element='decimal_digit_number'" << true << "" << 0 << ""
            << "";
    }
    void programSettings() {
        QFETCH(QString, setup);
        QFETCH(bool, fails);
        Fixture f;
        QVERIFY(f.test());
        // Only this row needs 4 digits stored first, to show that the digits were taken before the
        // separator failed.
        if (QString(QTest::currentDataTag()) == QLatin1String("missing separator"))
            f.exec(QStringLiteral("update set000 set val='4' where element='decimal_digit_number'"));
        if (!setup.isEmpty())
            f.exec(setup);
        bool failed = false;
        try {
            f.dm.readSettings();
        } catch (const Error&) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        // QTEST compares with the current row's column of that name.
        QTEST(f.dm.settings().thousandsSeparator, "separator");
        QTEST(int(f.dm.settings().decimalDigits), "digits");
        QTEST(f.dm.settings().reportNumberFormat, "format");
        QTEST(f.dm.settings().programWillProcessTax, "processTax");
    }

    void startupOpensTheExistingDatabaseOnly() {
        Fixture f;
        f.dm.saveConnectionParams(f.params);
        // Start-up only opens a database and never creates one, so with nothing set up it throws
        // an Error.
        QVERIFY_THROWS_EXCEPTION(Error, f.dm.openAtStartup()); // nothing created yet: the database is missing
        if (!TestEngine::isServer())
            QVERIFY(!QFile::exists(f.dm.localDatabaseFile()));
        QVERIFY(f.test());
        f.dm.closeConnections();
        f.dm.openAtStartup();
        QVERIFY(f.dm.local().isOpen());
        QCOMPARE(f.dm.settings().thousandsSeparator, QStringLiteral(","));
        // The settings read at start-up drive the formatting: separator "," and 2 digits turn
        // 1234.5 into "1,234.50".
        QCOMPARE(f.dm.formatAmount(1234.5), QStringLiteral("1,234.50"));

        // With the integration on, a missing accounting database fails before the local one is opened.
        f.params.cbIsIntegrated = 1;
        f.params.database = accountingName(); // never created
        f.dm.saveConnectionParams(f.params);
        f.dm.closeConnections();
        // The accounting database is checked first, so the failure leaves the local database
        // closed.
        QVERIFY_THROWS_EXCEPTION(Error, f.dm.openAtStartup());
        QVERIFY(!f.dm.local().isOpen());
    }

    // The account checks look up codes in ac000, and only a successful test with cbIsIntegrated on
    // creates the copy tables in the accounting database.
    void accountChecksAndCopyTables() {
        Fixture f;
        f.params.database = accountingName();
        // Only account 131 exists, so 999 is unknown.
        f.createAccountingDatabase(f.params.database, {QStringLiteral("'131', 'Customers'")});
        f.params.cbUnique = 1;
        f.params.customerAccount = QStringLiteral("131");
        f.params.customerChildAccount = QStringLiteral("999");
        QVERIFY(f.test()); // the accounts option reads the accounting database even with the integration off
        // The missing child account gives a notice of its own, but the test still succeeds, and
        // the success text shows an empty child name.
        QCOMPARE(f.notices.size(), 2);
        QCOMPARE(f.notices[0].second, QStringLiteral("there is no account with code 999"));
        QCOMPARE(f.notices[1].second, QStringLiteral("Successfully connected...\r\ncustomer account will be "
                                                     "Customers\r\nChild customers account will be "));
        // With cbIsIntegrated off, no copy tables are made in the accounting database.
        QVERIFY(!f.hasTable(f.dm.accounting(), QStringLiteral("copyitems")));

        f.notices.clear();
        f.params.cbIsIntegrated = 1;
        // An account value with SQL in it makes the test fail with one error notice, not match
        // every row.
        f.params.customerAccount = QStringLiteral("131 or 1=1");
        QVERIFY(!f.test());
        QCOMPARE(f.notices.size(), 1);
        QCOMPARE(f.notices[0].first, NoticeKind::Error);
        QVERIFY(f.notices[0].second.startsWith(QStringLiteral("Connection failed: \r")));

        f.notices.clear();
        f.params.customerAccount.clear();
        // An empty customer account is caught before any lookup, with its own message.
        QVERIFY(!f.test());
        QCOMPARE(f.notices.size(), 1);
        QCOMPARE(f.notices[0].second, QStringLiteral("customer account cannot be empty"));

        f.notices.clear();
        // With cbUnique off the account fields are not checked, so the test succeeds and the copy
        // tables are created.
        f.params.cbUnique = 0;
        QVERIFY(f.test());
        QVERIFY(f.hasTable(f.dm.accounting(), QStringLiteral("copyitems")));
        QVERIFY(f.hasTable(f.dm.accounting(), QStringLiteral("copyfromexcel")));
    }

    // Working tables made before the fee columns (the local one and the accounting copy) get them at their
    // end from the next set-up, in the order a new table has them, so that the copy with SELECT * still lines
    // up; a retrieval adds them too, before it writes.
    void workingTablesGainTheFeeColumns() {
        Fixture f;
        f.params.database = accountingName();
        f.createAccountingDatabase(f.params.database, {QStringLiteral("'131', 'Customers'")});
        f.params.cbIsIntegrated = 1;
        QVERIFY(f.test());
        // Drops the two fee columns to recreate a table made before they existed.
        const auto dropFeeColumns = [](const QSqlDatabase& db) {
            for (const char* column : {"Order_Fee_names", "Order_Fee_total"})
                execSql(
                    db,
                    QStringLiteral("ALTER TABLE copyfromexcel DROP COLUMN %1").arg(QLatin1String(column)));
        };
        // The last three names show both the order of the fee columns and the column they follow.
        const auto lastColumns = [](const QSqlDatabase& db) {
            const QSqlRecord r = TestEngine::columns(db, QStringLiteral("copyfromexcel"));
            return QStringList{r.fieldName(r.count() - 3), r.fieldName(r.count() - 2),
                               r.fieldName(r.count() - 1)};
        };
        const QStringList expected{"_shipping_postcode", "Order_Fee_total", "Order_Fee_names"};
        dropFeeColumns(f.db());
        dropFeeColumns(f.dm.accounting());
        QCOMPARE(lastColumns(f.db()).last(), QStringLiteral("_shipping_postcode"));
        // One set-up puts the columns back in both databases, in the order a new table has them.
        QVERIFY(f.test());
        QCOMPARE(lastColumns(f.db()), expected);
        QCOMPARE(lastColumns(f.dm.accounting()), expected);
        // A second run finds nothing to add and must still succeed.
        QVERIFY(f.test()); // and again: nothing to add

        dropFeeColumns(f.db());
        // addMissingWorkingColumns alone restores the columns, which is the step a retrieval
        // relies on.
        SchemaInstaller(f.dm.catalogue()).addMissingWorkingColumns(f.db());
        QCOMPARE(lastColumns(f.db()), expected);
    }

    void serverDiscovery() {
#ifdef Q_OS_WIN
        // Windows lists its instances in the registry (as SQL Server's set-up writes them).
        {
            QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Microsoft SQL Server\\"
                                         "Instance Names\\SQL"),
                          QSettings::NativeFormat);
            // Remembers whether the value was already there, so that only a value added by this
            // test is removed.
            const bool had = key.contains(QStringLiteral("QVTEST"));
            key.setValue(QStringLiteral("QVTEST"), QStringLiteral("MSSQL16.QVTEST"));
            key.sync();
            // Writing to this key needs administrator rights; without them the test is skipped
            // instead of failing.
            if (key.status() != QSettings::NoError)
                QSKIP("the registry's SQL Server key cannot be written without administrator rights");
            const QStringList local = localSqlServerInstances(QString());
            if (!had)
                key.remove(QStringLiteral("QVTEST"));
            // Instances are named after the host name's first label in capitals, then a backslash
            // and the instance name.
            QVERIFY2(local.contains(QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).toUpper() +
                                    QStringLiteral("\\QVTEST")),
                     qPrintable(local.join(QLatin1Char(','))));
        }
#else
        QTemporaryDir root;
        // An empty root holds no server program, so no instance is found.
        QVERIFY(localSqlServerInstances(root.path()).isEmpty());
        QDir().mkpath(root.path() + QStringLiteral("/bin"));
        QFile server(root.path() + QStringLiteral("/bin/sqlservr"));
        QVERIFY(server.open(QIODevice::WriteOnly));
        server.close();
        // An empty file at bin/sqlservr is enough to count as one default instance.
        const QStringList local = localSqlServerInstances(root.path());
        QCOMPARE(local.size(), 1);
        QVERIFY(local.first().endsWith(QStringLiteral("\\MSSQLSERVER"))); // never the bare computer name
#endif

        // Two entries separated by ";;", each giving server and instance joined by a backslash, in
        // the order received.
        QByteArray reply("ServerName;PC1;InstanceName;SQLEXPRESS;IsClustered;No;Version;16.0;tcp;1433;;"
                         "ServerName;PC1;InstanceName;MSSQLSERVER;IsClustered;No;Version;16.0;tcp;1434;;");
        reply.prepend(char(reply.size() >> 8)).prepend(char(reply.size() & 0xff)).prepend('\x05');
        QCOMPARE(parseBrowserResponse(reply), (QStringList{"PC1\\SQLEXPRESS", "PC1\\MSSQLSERVER"}));
        // A reply that starts with a different byte yields no names.
        QVERIFY(parseBrowserResponse("\x04junk").isEmpty());

        // With no target set, browsing goes to the broadcast address.
        QCOMPARE(BrowseTarget::fromConfig(QString()).address, QHostAddress(QHostAddress::Broadcast));
        const BrowseTarget loop = BrowseTarget::fromConfig(QStringLiteral("127.0.0.1:14340"));
        QCOMPARE(loop.address, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(loop.port, quint16(14340));
        // Without a port the default 1434 is used.
        QCOMPARE(BrowseTarget::fromConfig(QStringLiteral("localhost")).port, quint16(1434));
    }

    void bothEnginesHaveEveryStatement() {
        const Catalogue sqlite(Engine::Sqlite);
        const Catalogue mssql(Engine::MsSql);
        // These statements are needed by both engines; the server-only ones are checked after this
        // loop.
        for (const char* name :
             {"settings_query", "websites_first", "default_report_path", "month_totals_view_exists",
              "drop_month_totals_view", "month_totals_years", "month_totals_view", "return_customer_view"}) {
            QVERIFY2(sqlite.contains(QLatin1String(name)), name);
            QVERIFY2(mssql.contains(QLatin1String(name)), name);
        }
        for (const char* name : {"create_database", "schema", "copy_tables"})
            QVERIFY2(mssql.contains(QLatin1String(name)), name);
        // The view statement holds a {columns} placeholder, which is filled with one block of
        // columns per year.
        QVERIFY(mssql.statement(QStringLiteral("month_totals_view")).contains(QStringLiteral("{columns}")));
        QVERIFY(mssql.statement(QStringLiteral("schema")).contains(QStringLiteral(":s")));
        QCOMPARE(mssql.statement(QStringLiteral("websites_first")),
                 QStringLiteral("select * from websites000 "));
        // Each year gets a SUM over a CASE on the year, parsing shipping with dbo.qv_amount and
        // casting to decimal(18, 2).
        QVERIFY(SchemaInstaller::monthTotalsColumns(Engine::MsSql, {2023, 2024})
                    .contains(QStringLiteral(
                        "AS [2023], SUM(CASE WHEN DATEPART(year, o.post_date) = 2023 THEN "
                        "CAST(dbo.qv_amount(o.order_shipping) AS decimal(18, 2)) ELSE 0 END) AS "
                        "[order_shipping_total_2023], SUM")));
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
