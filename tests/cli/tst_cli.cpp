/*
 * Tests the command-line program end to end by starting its executable as a child process, feeding
 * it standard input and checking its exit code, standard output, standard error and the files it
 * writes. Each test makes a fresh temporary home folder and, on the server engine, a database of
 * its own, then runs setup before the commands under test. Tests that talk to an online store
 * start a demo shop on a thread and point store-test at its address, so later commands read the
 * saved connection from the home folder. The demo shop's order data gives the expected counts, and
 * its injected failures drive the error paths.
 */
#include "demoshop/demoshop.h"
#include "support/testengine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using quillerby::testing::TestEngine;

// quillerby-cli as a user or a script runs it: a separate process with its own home folder, on the engine
// under test (on the server, a database of its own that is dropped at the end).
class TestCli : public QObject {
    Q_OBJECT

    struct ServerDatabase {
        // The name is chosen when the object is built, so each instance in a test gets a different
        // database. On SQLite it stays empty and the destructor drops nothing.
        QString name = TestEngine::isServer() ? TestEngine::uniqueDatabaseName() : QString();
        // Drops the database when the test leaves its scope, including when a QVERIFY returns
        // early.
        ~ServerDatabase() {
            if (!name.isEmpty())
                TestEngine::dropDatabase(name);
        }
    };
    // The setup command for the engine under test, as a user would type it.
    static QStringList setupArgs(const ServerDatabase& db) {
        // SQLite needs no connection details; the setup command makes the database file in the
        // home folder itself.
        if (!TestEngine::isServer())
            return {"setup", "--engine", "sqlite"};
        // The server's credentials come from the test engine, and --local-db names this test's own
        // database, so parallel or repeated runs never share tables.
        const auto p = TestEngine::params(db.name);
        return {"setup", "--engine", "mssql", "--server", p.server, "--auth", "server", "--user", p.username,
                "--password", p.password, "--local-db", db.name};
    }

    // The result of one run. code is -1 when the process did not finish in time.
    struct Run {
        int code;
        QString out;
        QString err;
    };
    // Runs the executable with args and waits up to timeoutMs; workDir, when given, becomes the
    // process's current directory, which matters for commands that might write relative folders.
    Run cli(const QStringList& args, const QByteArray& input = QByteArray(), const QString& workDir = QString(),
            int timeoutMs = 60000) {
        QProcess p;
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        // QUILLERBY_CLI is the path of the executable under test, given to the build.
        p.start(QStringLiteral(QUILLERBY_CLI), args);
        // The input is written before the channel closes, so a command that asks a question reads
        // the answer and then end of input, never waiting on the terminal.
        p.write(input);
        p.closeWriteChannel();
        // On timeout the output is dropped and err says "timed out", so a QVERIFY2 printing err
        // shows why.
        if (!p.waitForFinished(timeoutMs))
            return {-1, {}, QStringLiteral("timed out")};
        // Output is decoded as UTF-8, so Arabic text in results compares as QString.
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    // Setup makes config.ini, and on SQLite the qv000.db file as well; later commands find both
    // through --home alone.
    void setupInitDbAndQuery() {
        QTemporaryDir dir;
        ServerDatabase db;
        const QString home = dir.path() + QStringLiteral("/home");
        // base holds the home and documents folders; only setup and init-db are given --documents
        // here.
        const QStringList base{QStringLiteral("--home"), home, QStringLiteral("--documents"), dir.path()};

        // Output of query is a tab-separated header line of column names, then one line for each
        // row, each ending in a newline.
        Run r = cli(base + setupArgs(db));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(home + QStringLiteral("/config.ini")));
        if (!TestEngine::isServer())
            QVERIFY(QFile::exists(home + QStringLiteral("/qv000.db")));
        QVERIFY(r.out.contains(QStringLiteral("Successfully connected...")));

        // A row in a working table, so the later init-db can be seen to empty it.
        r = cli({"--home", home, "query", "insert into copyitems (order_id) values ('7')"});
        QCOMPARE(r.code, 0);
        // Each engine needs its own dialect: the server wants top, the dbo. schema and a cast to
        // float, SQLite wants limit. Both must give the same text.
        r = cli({"--home", home, "query",
                 TestEngine::isServer()
                     ? "select top 2 element, val, cast(dbo.qv_amount('1,234.50') as float) as amount from set000 "
                       "order by Id"
                     : "select element, val, qv_amount('1,234.50') as amount from set000 order by Id limit 2"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // qv_amount turns '1,234.50' into 1234.5, dropping the thousands separator; the two rows
        // are the first settings in set000 by Id.
        QCOMPARE(r.out, QStringLiteral("element\tval\tamount\nthousands_separator\t,\t1234.5\ndecimal_digit_number\t2\t1234.5\n"));

        // The copyitems row inserted above counts 1 before this run and 0 after it.
        r = cli(base + QStringList{"init-db"}); // runs the scripts again: the working tables are emptied
        QCOMPARE(r.code, 0);
        r = cli({"--home", home, "query", "select count(*) as n from copyitems"});
        QCOMPARE(r.out, QStringLiteral("n\n0\n"));
    }

    // setup and init-db install the shipped templates as the program's start does: where the registry's rows
    // point, a missing file written, a file the user edited kept.
    void setupInstallsTheTemplates() {
        // Unlike the other tests, the documents folder is a subfolder, so the check of where the
        // templates land cannot pass by chance on the temporary folder itself.
        QTemporaryDir dir;
        ServerDatabase db;
        const QString home = dir.path() + QStringLiteral("/home");
        const QString docs = dir.filePath(QStringLiteral("Documents"));
        const QStringList base{QStringLiteral("--home"), home, QStringLiteral("--documents"), docs};
        Run r = cli(base + setupArgs(db));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = cli({"--home", home, "query", "select FilePath from reports000 order by id"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The first line is the column header, so mid(1) keeps only the paths; SkipEmptyParts
        // drops the empty part after the final newline.
        const QStringList paths = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
        QCOMPARE(paths.size(), 3);
        for (const QString& path : paths) {
            // The database may hold native separators, so they are turned into forward slashes
            // before the prefix check.
            QVERIFY2(QDir::fromNativeSeparators(path).startsWith(docs), qPrintable(path));
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        }
        // Rows come ordered by id, so the first is the A4 design.
        const QString a4 = paths[0];
        QVERIFY(a4.endsWith(QStringLiteral("A4 Design.fr3")));
        QFile edited(a4);
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write("edited by the user");
        edited.close();
        // One template is changed and another deleted before init-db, so the rerun must write back
        // the missing file while leaving the edited one as it is.
        QVERIFY(QFile::remove(paths[1]));
        QCOMPARE(cli(base + QStringList{"init-db"}).code, 0);
        QVERIFY(QFileInfo(paths[1]).size() > 0);
        QFile kept(a4);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("edited by the user"));
    }

    // Each row gives the arguments and a text that must appear on standard error; every case must
    // exit with code 1.
    void failuresExitWithOne_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no config") << QStringList{"init-db"} << "run quillerby-cli setup first";
        QTest::newRow("bad engine") << QStringList{"setup", "--engine", "oracle"} << "--engine must be";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "Unknown command";
        // --integration without --accounting-db is refused before any connection is tried.
        QTest::newRow("integration without database")
            << QStringList{"setup", "--engine", "sqlite", "--integration"} << "--integration needs --accounting-db";
        // Here the database is named, but no file nope.db exists in the fresh home folder, so the
        // connection itself fails.
        QTest::newRow("missing accounting database")
            << QStringList{"setup", "--engine", "sqlite", "--integration", "--accounting-db", "nope.db"}
            << "Connection failed: ";
    }
    void failuresExitWithOne() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The home folder is new and empty, so no config.ini exists; this is what makes init-db
        // fail in the first row.
        const Run r = cli(QStringList{"--home", dir.path(), "--documents", dir.path()} + args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // quillerby-cli hands the commands that lay out pages to the drawing program beside it; without it they
    // fail with a cause that names it, and every other command still runs.
    void drawingCommandsNeedTheirProgram() {
        // Only the executable is copied into an empty folder, so no quillerby-cli-report sits
        // beside it.
        QTemporaryDir dir;
        const QString lone = dir.filePath(QStringLiteral("quillerby-cli"));
        QVERIFY(QFile::copy(QStringLiteral(QUILLERBY_CLI), lone));
        const QStringList home{"--home", dir.path(), "--documents", dir.path()};
        QProcess p;
        // A drawing command, so it needs the missing program; it must fail naming that program.
        p.start(lone, home + QStringList{"report", "customers", "--pdf", dir.filePath("c.pdf")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(p.readAllStandardError().contains("quillerby-cli-report"), "the cause names the drawing program");
        // init-db does not need the drawing program; its error is the missing setup, which shows
        // the command was dispatched rather than refused for the missing program.
        p.start(lone, home + QStringList{"init-db"});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.readAllStandardError().contains("run quillerby-cli setup first"), "other commands run");
    }

    void storeTestAndSynchronisations() {
        // A fixed seed keeps the demo shop's orders the same on every run, so the counts below do
        // not vary.
        quillerby::demo::DemoShopOptions options;
        options.key = QStringLiteral("ck_cli");
        options.secret = QStringLiteral("cs_cli");
        options.orders = 150;
        options.products = 70;
        options.seed = 3;
        quillerby::demo::DemoShopThread shop(options);
        QVERIFY(shop.start());
        int finished = 0;
        // Orders not in "processing" are the ones sync-orders stores, as the counts of Orders000
        // below check.
        for (qint64 id : shop.shop()->orderIds())
            finished += shop.shop()->order(id)->value("status").toString() != QLatin1String("processing");

        QTemporaryDir dir;
        ServerDatabase db;
        const QString url = shop.baseUrl().toString();
        QCOMPARE(cli(QStringList{"--home", dir.path()} + setupArgs(db)).code, 0);
        // A wrong secret exits with 1 and reports on standard output, not standard error.
        Run r = cli({"--home", dir.path(), "store-test", "--url", url, "--key", "ck_cli", "--secret", "wrong"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.startsWith(QStringLiteral("An error occurred.\n")), qPrintable(r.out));
        r = cli({"--home", dir.path(), "store-test", "--url", url, "--key", "ck_cli", "--secret", "cs_cli"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Congratulations!\nYour store has been successfully connected.\n"));

        // The answer "n" goes to standard input; the run still exits with 0 but stores nothing.
        r = cli({"--home", dir.path(), "sync-orders"}, "n\n"); // the question, answered No
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("do you want to continue?")));
        QCOMPARE(cli({"--home", dir.path(), "query", "select count(*) as n from Orders000"}).out, QStringLiteral("n\n0\n"));

        // The shop is busy once: it is asked again, and the wait is told.
        shop.shop()->setFailure(QStringLiteral("/wp-json/wc/v3/orders@page=2"), 429, 1);
        // --yes skips the question. The shop answers 429 once on page 2, and the command retries
        // it instead of failing.
        r = cli({"--home", dir.path(), "sync-orders", "--yes"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("Orders have been successfully fetched from the online store\n"));
        // Progress and retry messages go to standard error, so standard output holds only the
        // final line.
        QVERIFY(r.err.contains(QStringLiteral("The shop reports 150 orders")));
        QVERIFY2(r.err.contains(QStringLiteral("  The shop is busy (429 Too Many Requests); trying again in 1 second "
                                               "(try 2 of 5).\n")),
                 qPrintable(r.err));
        QCOMPARE(cli({"--home", dir.path(), "query", "select count(*) as n from Orders000"}).out,
                 QStringLiteral("n\n%1\n").arg(finished));
        // Orders changed after the newest one was created come again; they are known and add nothing.
        QCOMPARE(cli({"--home", dir.path(), "sync-orders", "--yes"}).code, 0);
        QCOMPARE(cli({"--home", dir.path(), "query", "select count(*) as n from Orders000"}).out,
                 QStringLiteral("n\n%1\n").arg(finished));

        r = cli({"--home", dir.path(), "sync-products"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("70 products synchronised\n"));

        // The orders waiting to be processed: one line of 24 cells each, then the count and the total.
        r = cli({"--home", dir.path(), "retrieve"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const int waiting = 150 - finished;
        // Two waiting orders are needed for the apply step below.
        QVERIFY(waiting >= 2);
        QCOMPARE(lines.size(), waiting + 1);
        const QStringList first = lines.first().split(QLatin1Char('\t'));
        QCOMPARE(first.size(), 24);
        // Cell 21 holds the order's status, and cell 0 its id.
        QCOMPARE(first[21], QStringLiteral("processing"));
        QVERIFY2(lines.last().startsWith(QString::number(waiting) + QLatin1Char('\t')), qPrintable(lines.last()));
        const QString second = lines[1].section(QLatin1Char('\t'), 0, 0);
        // --orders takes ids separated by commas; each line of output is an id, a tab and the new
        // status.
        r = cli({"--home", dir.path(), "apply", "--action", "completed", "--orders", first[0] + "," + second});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, first[0] + "\tcompleted\n" + second + "\tcompleted\n");
        // The status is changed in the shop itself, not only locally.
        QCOMPARE(shop.shop()->order(first[0].toLongLong())->value("status").toString(), QStringLiteral("completed"));
        // Applied orders leave the working table copyfromexcel, so it holds two fewer than the
        // last retrieval.
        QCOMPARE(cli({"--home", dir.path(), "query", "select count(*) as n from copyfromexcel"}).out,
                 QStringLiteral("n\n%1\n").arg(waiting - 2));
        // The first order was removed from the working orders, so a second apply to it is refused
        // with code 1.
        r = cli({"--home", dir.path(), "apply", "--action", "on-hold", "--orders", first[0]});
        QCOMPARE(r.code, 1); // no longer among the working orders
        QVERIFY2(r.err.contains(QStringLiteral("not among the orders of the last retrieval")), qPrintable(r.err));

        // A server error on products makes sync-products exit with 1, and the status code appears
        // in the message.
        shop.shop()->setFailure(QStringLiteral("/wp-json/wc/v3/products"), 500);
        r = cli({"--home", dir.path(), "sync-products"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("500")), qPrintable(r.err));
    }

    // A first synchronisation killed (kill -9) while several pages are on their way and some are written: the
    // next run stores every finished order exactly once with its lines, and leaves the indexes as set-up made
    // them.
    void killedSyncIsCompletedByTheNextRun() {
        quillerby::demo::DemoShopOptions options;
        options.key = QStringLiteral("ck_cli");
        options.secret = QStringLiteral("cs_cli");
        // 100 pages; the T-SQL server writes far slower, so there 25 pages already outlast its first commit.
        options.orders = TestEngine::isServer() ? 1500 : 6000;
        options.seed = 5;
        quillerby::demo::DemoShopThread shop(options);
        QVERIFY(shop.start());
        int finished = 0, lines = 0;
        // Counts the orders a finished sync must store and their line items, for comparison after
        // the killed run and the rerun.
        for (qint64 id : shop.shop()->orderIds()) {
            const QJsonObject order = *shop.shop()->order(id);
            if (order.value("status").toString() != QLatin1String("processing")) {
                ++finished;
                lines += order.value("line_items").toArray().size();
            }
        }
        QTemporaryDir dir;
        ServerDatabase db;
        const QStringList home{"--home", dir.path()};
        QCOMPARE(cli(home + setupArgs(db)).code, 0);
        QCOMPARE(cli(home + QStringList{"store-test", "--url", shop.baseUrl().toString(), "--key", "ck_cli",
                                        "--secret", "cs_cli"})
                     .code,
                 0);
        // The setting is appended to config.ini so sync-orders fetches several pages at once; the
        // kill then hits while pages are in flight.
        QFile config(dir.filePath(QStringLiteral("config.ini")));
        QVERIFY(config.open(QIODevice::Append));
        config.write("\nConnections=4\n");
        config.close();
        // The number of indexes on the two order tables, asked in each engine's own catalog.
        const QString indexes =
            TestEngine::isServer()
                ? QStringLiteral("select count(*) as n from sys.indexes where name is not null and object_id in "
                                 "(object_id('Orders000'), object_id('orderitems'))")
                : QStringLiteral("select count(*) as n from sqlite_master where type = 'index' and tbl_name in "
                                 "('Orders000', 'orderitems')");
        // Snapshot taken right after setup, so the end of the test can compare against it as text.
        const QString indexesAtSetup = cli(home + QStringList{"query", indexes}).out;

        // The output is "n", then the count; section 1 is the second line, turned into a number.
        const auto stored = [&] {
            return cli(home + QStringList{"query", "select count(*) as n from Orders000"})
                .out.section(QLatin1Char('\n'), 1, 1)
                .toInt();
        };
        shop.shop()->setDelay(150); // four at once: 4 s or more for the whole download
        QProcess p;
        p.start(QStringLiteral(QUILLERBY_CLI), home + QStringList{"sync-orders", "--yes"});
        // Polls until at least one order is committed, so the kill falls after a write and not
        // before the first.
        QTRY_VERIFY_WITH_TIMEOUT(stored() > 0, 60000); // killed once a transaction is in
        // kill() ends the process at once, with no chance to clean up, so it reports CrashExit.
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        const int afterKill = stored();
        // Between 0 and finished, exclusive: the run was stopped halfway, with some orders written
        // and others not.
        QVERIFY2(afterKill > 0 && afterKill < finished, qPrintable(QString::number(afterKill)));

        shop.shop()->setDelay(0);
        // A ten-minute timeout, as this run has to fetch every page with no delay.
        const Run r = cli(home + QStringList{"sync-orders", "--yes"}, {}, {}, 600000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // n equal to d shows no order was stored twice, and both equal to finished shows none is
        // missing.
        QCOMPARE(cli(home + QStringList{"query", "select count(*) as n, count(distinct Order_id) as d from Orders000"})
                     .out,
                 QStringLiteral("n\td\n%1\t%1\n").arg(finished));
        // Line items must also match exactly; a half-written order would leave too few or too
        // many.
        QCOMPARE(cli(home + QStringList{"query", "select count(*) as n from orderitems"}).out,
                 QStringLiteral("n\n%1\n").arg(lines));
        // Compared as the full text of the query output with the snapshot from setup.
        QCOMPARE(cli(home + QStringList{"query", indexes}).out, indexesAtSetup);
    }

    // A stand-in accounting database, the integration turned on against it, and orders posted into it.
    void accountingStandInAndPosting() {
        quillerby::demo::DemoShopOptions options;
        options.key = QStringLiteral("ck_cli");
        options.secret = QStringLiteral("cs_cli");
        options.orders = 40;
        options.waiting = 3;
        options.products = 30;
        options.seed = 5;
        quillerby::demo::DemoShopThread shop(options);
        QVERIFY(shop.start());
        QTemporaryDir dir;
        ServerDatabase db;
        // A second ServerDatabase gives the accounting database its own name and drops it at the
        // end; on SQLite the name stays empty and amn.db is used.
        ServerDatabase accounting; // its own name on the server, dropped at the end
        const QString amn = TestEngine::isServer() ? accounting.name : QStringLiteral("amn.db");
        const QStringList home{"--home", dir.path()};
        QCOMPARE(cli(home + setupArgs(db)).code, 0);
        QCOMPARE(cli(home + QStringList{"store-test", "--url", shop.baseUrl().toString(), "--key", "ck_cli", "--secret", "cs_cli"}).code, 0);
        Run r = cli(home + QStringList{"accounting-standin", "--create", amn, "--materials-from-shop"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Only products with a non-empty sku are counted, matching the number of materials the
        // accounting-standin command reports creating.
        int withSku = 0;
        for (qint64 id : shop.shop()->productIds())
            withSku += !shop.shop()->product(id)->value("sku").toString().isEmpty();
        QVERIFY(withSku > 0);
        QVERIFY2(r.out.contains(QStringLiteral("created with %1 materials").arg(withSku)), qPrintable(r.out));
        // The same name a second time exits with 1.
        QCOMPARE(cli(home + QStringList{"accounting-standin", "--create", amn}).code, 1); // it exists already
        // Running setup again with the integration options turns it on, against the database just
        // made.
        r = cli(home + setupArgs(db) + QStringList{"--integration", "--accounting-db", amn, "--own-accounts",
                                                   "--customer-account", "13", "--child-account", "131"});
        QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
        r = cli(home + QStringList{"retrieve"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The shop was built with three waiting orders; the fourth line is the count and total.
        QCOMPARE(lines.size(), 4);
        const QString first = lines[0].section(QLatin1Char('\t'), 0, 0);
        const QString second = lines[1].section(QLatin1Char('\t'), 0, 0);
        r = cli(home + QStringList{"post-accounting", "--orders", first + "," + second});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Each order is printed with a number, 1 then 2, in the order the ids were given.
        QCOMPARE(r.out, first + "\t1\n" + second + "\t2\n");
        r = cli(home + QStringList{"post-accounting", "--orders", first});
        // Posting an order a second time is refused per order, shown on standard output.
        QCOMPARE(r.out, first + "\talready posted\n");
    }

    // reconcile: the summary and the differences on standard output, the list as CSV; 0 when all agree, 3 with
    // differences, 1 on an error.
    void reconcile() {
        quillerby::demo::DemoShopOptions options;
        options.key = QStringLiteral("ck_cli");
        options.secret = QStringLiteral("cs_cli");
        quillerby::demo::DemoShopThread shop(options);
        QVERIFY(shop.start());
        // Three completed orders of 1,150.00 each. The day of the month is built from id - 500, so
        // each order has a different creation time within the month reconciled below.
        for (int id : {501, 502, 503}) {
            const QString created = QStringLiteral("2024-03-1%1T09:30:00").arg(id - 500);
            shop.shop()->putOrder(QJsonObject{
                {"id", id}, {"status", "completed"}, {"currency", "SAR"}, {"date_created", created},
                {"date_modified", created}, {"total", "1150.00"}, {"shipping_total", "0.00"},
                {"customer_note", ""}, {"payment_method", "cod"}, {"customer_user_agent", ""},
                {"line_items", QJsonArray{QJsonObject{{"name", "Lamp"}, {"quantity", 1}, {"total", "1150.00"},
                                                      {"price", 1150}, {"sku", "LAMP"}}}}});
        }
        QTemporaryDir dir;
        ServerDatabase db;
        const QStringList home{"--home", dir.path()};
        QCOMPARE(cli(home + setupArgs(db)).code, 0);
        QCOMPARE(cli(home + QStringList{"store-test", "--url", shop.baseUrl().toString(), "--key", "ck_cli",
                                        "--secret", "cs_cli"}).code, 0);
        // The orders must be in the local history before the reconcile, or all three would differ.
        Run synced = cli(home + QStringList{"sync-orders", "--yes"});
        QVERIFY2(synced.code == 0, qPrintable(synced.err));
        const QStringList march{"reconcile", "--from", "2024-03-01", "--to", "2024-03-31"};

        // When the shop and the local history agree, exit code 0 and a one-row summary: 3 orders
        // totalling 3 times 1,150.00, which is 3,450.00.
        Run r = cli(home + march);
        QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
        QCOMPARE(r.out, QStringLiteral("Reconciliation of the orders of 2024-03-01 to 2024-03-31\n"
                                       "Status\tShop\tLocal history\tDifference\n"
                                       "completed\t3 / 3,450.00\t3 / 3,450.00\t0\n"
                                       "Everything agrees.\n"));

        // Removing one order locally makes a known difference: 2 / 2,300.00 against the shop's 3 /
        // 3,450.00, so -1 / -1,150.00.
        QCOMPARE(cli(home + QStringList{"query", "delete from Orders000 where Order_id = '502'"}).code, 0);
        const QString csv = dir.filePath(QStringLiteral("differences.csv"));
        r = cli(home + march + QStringList{"--csv", csv});
        // Exit code 3 means differences were found, not an error.
        QVERIFY2(r.code == 3, qPrintable(r.err + r.out));
        QVERIFY2(r.out.endsWith(QStringLiteral("completed\t3 / 3,450.00\t2 / 2,300.00 *\thistory -1 / -1,150.00\n"
                                               "Differences: 1\n"
                                               "Difference\tOrder\tShop\tLocal history\tAccounting\tWhat to do\n"
                                               "Not in the local history\t502\tcompleted, 1,150.00\t\t\t"
                                               "Sync this order again.\n")),
                 qPrintable(r.out));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // In the CSV every cell is quoted, so the comma inside "1,150.00" does not split the cell.
        QVERIFY(file.readAll().contains("\"Not in the local history\",\"502\",\"completed, 1,150.00\""));
        // Outside the period nothing differs.
        QCOMPARE(cli(home + QStringList{"reconcile", "--from", "2024-04-01", "--to", "2024-04-30"}).code, 0);

        // Errors: a shop that fails, a period half given, a date that is none.
        shop.shop()->setFailure(QStringLiteral("/wp-json/wc/v3/orders"), 500);
        r = cli(home + march);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("500")), qPrintable(r.err));
        // Cleared so the next failures come from the arguments alone and not from the shop.
        shop.shop()->clearFailures();
        r = cli(home + QStringList{"reconcile", "--from", "2024-03-01"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.startsWith(QStringLiteral("--from and --to go together")));
        // --to is given but is not a date, which also exits with 1.
        QCOMPARE(cli(home + QStringList{"reconcile", "--from", "2024-03-01", "--to", "March"}).code, 1);
    }

    // Invoices of working orders in one PDF, in the order asked for; the built-in receipt stands in for a
    // template that does not load, a template that loads is used.
    void salesReportsAndCustomerList() {
        QTemporaryDir dir;
        ServerDatabase db;
        const QStringList home{"--home", dir.path(), "--documents", dir.filePath("Documents")};
        QCOMPARE(cli(home + setupArgs(db)).code, 0);
        // Two orders in different years, each with one item, written straight into the history
        // tables.
        const QStringList inserts{
            "insert into Orders000 (Order_id, Status, Post_date, Order_total, Order_shipping, Billing_email, "
            "_billing_first_name, _billing_city, Mobile, Payment_method) values ('1', 'completed', "
            "'2024-01-05 10:00:00', '1,200.50', '10.00', 'a@x', 'Amal', 'Riyadh', '0501', 'cod')",
            "insert into Orders000 (Order_id, Status, Post_date, Order_total, Order_shipping, Billing_email, "
            "_billing_first_name, _billing_city, Mobile, Payment_method) values ('2', 'completed', "
            "'2025-02-05 10:00:00', '80.00', '5.00', 'b@x', 'Bader', 'Jeddah', '0502', 'card')",
            "insert into orderitems (order_id, qty, line_total, sku, item_name) values ('1', '2', '1,200.50', 'AP', 'Apple')",
            "insert into orderitems (order_id, qty, line_total, sku, item_name) values ('2', '1', '80', 'PE', 'Pear')"};
        for (const QString& sql : inserts)
            QCOMPARE(cli(home + QStringList{"query", sql}).code, 0);
        QCOMPARE(cli(home + QStringList{"init-db"}).code, 0); // the month-totals view now has its years

        // Each report with the texts its HTML must contain. 1,190.50 is order 1's total of
        // 1,200.50 less its shipping of 10.00. The customer list expects its amounts as "1.200,50"
        // and "80,00".
        const struct {
            const char* report;
            QStringList texts;
        } cases[] = {{"monthly", {"Monthly Sales Report", "2024 shipping Fee", "2025 Sales", "NET SALES", "1,190.50"}},
                     {"best-selling", {"Best selling products", "Apple", "Total Quantity"}},
                     {"payment-method", {"Sales depending on the payment method", "cod", "1,200.50", "Total Item QTY"}},
                     {"customers", {"Customer List", "Amal", "1.200,50", "80,00", "Email Address"}}};
        for (const auto& c : cases) {
            const QString html = dir.filePath(QStringLiteral("%1.html").arg(c.report));
            // The temporary folder is the current directory, so a folder the report might create
            // there is caught by the check below.
            const Run r = cli(home + QStringList{"report", c.report, "--html", html}, {}, dir.path());
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QFile f(html);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (const QString& t : c.texts)
                QVERIFY2(text.contains(t), qPrintable(QStringLiteral("%1: %2").arg(c.report, t)));
            const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(c.report));
            // The same report as PDF only needs a file that is not empty.
            QCOMPARE(cli(home + QStringList{"report", c.report, "--pdf", pdf}, {}, dir.path()).code, 0);
            QVERIFY(QFileInfo(pdf).size() > 0);
        }
        // The monthly report wrote its built-in design beside the invoice templates, where the window reads it
        // too, and made no folder in the current directory.
        QVERIFY(QFile::exists(dir.filePath("Documents/Quillerby/2.0/Reports/salesByYear.fr3")));
        QVERIFY(!QFileInfo::exists(dir.filePath("reports")));
        // Where that folder cannot be made, the built-in design prints and standard error says so.
        QTemporaryDir blocked;
        // A file called Documents stands where the documents folder would be, so no folder can be
        // made under it.
        QFile notAFolder(blocked.filePath("Documents"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        // Unlike the other runs, the documents folder points into the blocked folder.
        const Run fallback = cli(QStringList{"--home", dir.path(), "--documents", blocked.filePath("Documents"),
                                             "report", "monthly", "--html", blocked.filePath("m.html")},
                                 {}, blocked.path());
        QVERIFY2(fallback.code == 0, qPrintable(fallback.err));
        QVERIFY2(fallback.err.contains(QStringLiteral("built-in design")), qPrintable(fallback.err));
        QFile monthly(blocked.filePath("m.html"));
        QVERIFY(monthly.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(monthly.readAll()).contains(QStringLiteral("NET SALES")));
        // The customer list can also be written as an Excel workbook.
        const QString xlsx = dir.filePath("customers.xlsx");
        QCOMPARE(cli(home + QStringList{"report", "customers", "--xlsx", xlsx}).code, 0);
        QVERIFY(QFileInfo(xlsx).size() > 0);
        // Only one output may be given; two exit with 1.
        QCOMPARE(cli(home + QStringList{"report", "customers", "--pdf", "a.pdf", "--html", "b.html"}).code, 1);
        // An unknown report name exits with 1.
        QCOMPARE(cli(home + QStringList{"report", "weekly", "--pdf", dir.filePath("w.pdf")}).code, 1);
    }

    void printInvoices() {
        QTemporaryDir dir;
        ServerDatabase db;
        const QStringList home{"--home", dir.path(), "--documents", dir.filePath("Documents")};
        QCOMPARE(cli(home + setupArgs(db)).code, 0);
        // The server keeps Arabic only in a national (N'') literal.
        const QString city = QString::fromUtf8(TestEngine::isServer() ? "N'الرياض'" : "'الرياض'");
        // The working tables copyfromexcel and copyitems hold the invoice data; order 501 has two
        // items, order 502 one.
        const QStringList inserts{
            "insert into copyfromexcel (order_id, _billing_first_name, _billing_city, mobile, tax_total, "
            "order_shipping, order_total) values ('501', 'Alpha', " + city + ", '0500000001', '2.88', '10.00', '70.38')",
            "insert into copyfromexcel (order_id, _billing_first_name, _billing_city, mobile, tax_total, "
            "order_shipping, order_total) values ('502', 'Bravo', 'Jeddah', '0500000002', '1.00', '0.00', '21.00')",
            "insert into copyitems (order_id, qty, line_total, item_name, price) values ('501', '2', '52.50', 'Lamp', '26.25')",
            "insert into copyitems (order_id, qty, line_total, item_name, price) values ('501', '1', '5.00', 'Cable', '5')",
            "insert into copyitems (order_id, qty, line_total, item_name, price) values ('502', '1', '20.00', 'Chair', '20')"};
        for (const QString& sql : inserts)
            QCOMPARE(cli(home + QStringList{"query", sql}).code, 0);

        QString lastErr;
        // Prints orders 502 and 501, in that order, and returns the text of the PDF, or "failed: "
        // and the error. lastErr keeps standard error for the checks after it.
        const auto pdfText = [&](const QStringList& extra) -> QString {
            const QString pdf = dir.filePath(QStringLiteral("invoices.pdf"));
            // The PDF left by a previous case is removed first, so an old file is never read
            // again.
            QFile::remove(pdf);
            const Run r = cli(home + QStringList{"print-invoices", "--orders", "502,501", "--pdf", pdf} + extra);
            lastErr = r.err;
            if (r.code != 0)
                return QStringLiteral("failed: ") + r.err;
            QProcess p;
            // -layout keeps the page layout, so each invoice's text stays together and the order
            // of names can be checked.
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            p.waitForFinished(30000);
            // Arabic comes back in presentation forms; compatibility normalisation gives the letters again.
            return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        };

        // A template that cannot be loaded, for the built-in receipt's path.
        const QString broken = dir.filePath(QStringLiteral("broken.fr3"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<report><nonsense/></report>");
        f.close();
        // The default template is the A4 invoice that setup installed; the built-in receipt stands in for a
        // template that does not load, and standard error says why.
        const struct {
            QStringList extra;
            QString title;
            QString why;
        } cases[] = {{{}, QStringLiteral("TAX INVOICE"), QString()},
                     {{"--template", broken}, QStringLiteral("Tax Invoice"), QStringLiteral("broken.fr3")},
                     {{"--template", dir.filePath("missing.fr3")},
                      QStringLiteral("Tax Invoice"),
                      QStringLiteral("missing.fr3")}};
        for (const auto& c : cases) {
            const QString text = pdfText(c.extra);
            if (c.why.isEmpty()) {
                QVERIFY2(!lastErr.contains(QStringLiteral("built-in receipt")), qPrintable(lastErr));
            } else {
                QVERIFY2(lastErr.contains(c.why) && lastErr.contains(QStringLiteral("could not be loaded")) &&
                             lastErr.contains(QStringLiteral("built-in receipt")),
                         qPrintable(lastErr));
            }
            // 502 was asked for first, so Bravo must come before Alpha.
            const qsizetype bravo = text.indexOf(QStringLiteral("Bravo"));
            const qsizetype alpha = text.indexOf(QStringLiteral("Alpha"));
            QVERIFY2(bravo >= 0 && alpha > bravo, qPrintable(text));
            // Two invoices, so the title appears twice. The count is case-sensitive, so "Tax
            // Invoice" and "TAX INVOICE" never count for each other.
            QVERIFY2(text.count(c.title) == 2, qPrintable(text));
            // Order 501's part: its items, their sum before VAT, its Arabic city.
            const QString second = text.mid(alpha);
            // Lamp's 2 times 26.25 is 52.50, plus Cable's 5.00 gives 57.50; plus 2.88 tax and
            // 10.00 shipping gives 70.38.
            for (const QString& part : {QStringLiteral("Lamp"), QStringLiteral("57.50"), QStringLiteral("70.38"),
                                        QStringLiteral("26.25")})
                QVERIFY2(second.contains(part), qPrintable(part + QStringLiteral(" in ") + second));
            // The city may come back in logical or reversed letter order, so either is accepted.
            QVERIFY2(second.contains(QStringLiteral("الرياض")) || second.contains(QStringLiteral("ضايرلا")),
                     qPrintable(second));
            // Chair belongs to 502, which printed before, so it must not appear in 501's part.
            QVERIFY(!second.contains(QStringLiteral("Chair")));
        }

        // A minimal template whose one text field takes the order's id and first name from the
        // order head.
        const QString custom = dir.filePath(QStringLiteral("custom.fr3"));
        QFile c(custom);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report><page><band type="title" height="10"><text w="150" h="8">Custom [order head."order_id"] [order head."_billing_first_name"]</text></band></page></report>)");
        c.close();
        const QString text = pdfText({"--template", custom});
        QVERIFY2(!text.contains(QStringLiteral("Tax Invoice")), qPrintable(text));
        const qsizetype first = text.indexOf(QStringLiteral("Custom 502 Bravo"));
        // Each order gets its own copy of the custom band, in the order asked for.
        QVERIFY2(first >= 0 && text.indexOf(QStringLiteral("Custom 501 Alpha")) > first, qPrintable(text));

        // Order 999 does not exist, so the run fails naming it, and no PDF is written for the
        // order that does exist.
        const Run unknown = cli(home + QStringList{"print-invoices", "--orders", "501,999", "--pdf",
                                                   dir.filePath(QStringLiteral("none.pdf"))});
        QCOMPARE(unknown.code, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("999")), qPrintable(unknown.err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));

        // PNG pages: one per invoice page, in the order given; each the page the order prints alone.
        const auto pngs = [&](const QString& orders, const QString& folder) {
            const Run r = cli(home + QStringList{"print-invoices", "--orders", orders, "--png", dir.filePath(folder)});
            QStringList pages = QDir(dir.filePath(folder)).entryList({"*.png"}, QDir::Files, QDir::Name);
            return r.code == 0 ? pages : QStringList{QStringLiteral("failed: ") + r.err};
        };
        QCOMPARE(pngs("502,501", "both"), (QStringList{"page-1.png", "page-2.png"}));
        QCOMPARE(pngs("501", "alpha"), QStringList{"page-1.png"});
        QCOMPARE(pngs("502", "bravo"), QStringList{"page-1.png"});
        const auto image = [&](const QString& file) {
            QFile f(dir.filePath(file));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Byte-equal images: each page of the combined run is the same as that order printed
        // alone.
        QCOMPARE(image("both/page-1.png"), image("bravo/page-1.png"));
        QCOMPARE(image("both/page-2.png"), image("alpha/page-1.png"));
        QVERIFY(image("both/page-1.png") != image("both/page-2.png"));
        // The A4 invoice, 210 x 297 mm at 150 dpi: width and height in the PNG header.
        QCOMPARE(image("alpha/page-1.png").mid(16, 8), QByteArray::fromHex("000004d8000006da"));

        // A printer that does not exist, and one output too many.
        const Run printer = cli(home + QStringList{"print-invoices", "--orders", "501", "--printer", "Nowhere 9"});
        QCOMPARE(printer.code, 1);
        QVERIFY2(printer.err.contains(QStringLiteral("Nowhere 9")), qPrintable(printer.err));
        // --pdf and --png together are refused before anything is written, so x.pdf does not
        // exist.
        const Run both = cli(home + QStringList{"print-invoices", "--orders", "501", "--pdf", dir.filePath("x.pdf"),
                                                "--png", dir.filePath("x")});
        QCOMPARE(both.code, 1);
        QVERIFY(!QFile::exists(dir.filePath("x.pdf")));

        // render: any template against the database, with or without an order; a broken one says why.
        const QString rendered = dir.filePath(QStringLiteral("render.pdf"));
        // Without -layout, and with whitespace simplified, the whole text of the rendered page is
        // compared directly.
        const auto renderText = [&](const QStringList& extra) -> QString {
            QFile::remove(rendered);
            const Run r = cli(home + QStringList{"render", "--template", custom, "--pdf", rendered} + extra);
            if (r.code != 0)
                return QStringLiteral("failed: ") + r.err;
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {rendered, QStringLiteral("-")});
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput()).simplified();
        };
        // With --order, the fields are filled from that order.
        QCOMPARE(renderText({"--order", "501"}), QStringLiteral("Custom 501 Alpha"));
        // Without an order the fields are empty, so only the fixed word remains after simplifying.
        QCOMPARE(renderText({}), QStringLiteral("Custom"));
        QFile::remove(rendered);
        // A broken template for render is an error with code 1, not a fallback to the receipt, and
        // no PDF is left behind.
        const Run brokenRender = cli(home + QStringList{"render", "--template", broken, "--pdf", rendered});
        QCOMPARE(brokenRender.code, 1);
        QVERIFY2(brokenRender.err.contains(QStringLiteral("Cannot read report template")), qPrintable(brokenRender.err));
        QVERIFY(!QFile::exists(rendered));
    }

    void badSqlReportsTheDatabaseError() {
        QTemporaryDir dir;
        ServerDatabase db;
        QCOMPARE(cli(QStringList{"--home", dir.path()} + setupArgs(db)).code, 0);
        // An unknown table exits with 1, and the database's error, which names the table, reaches
        // standard error.
        const Run r = cli({"--home", dir.path(), "query", "select * from no_such_table"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("no_such_table")), qPrintable(r.err));
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
