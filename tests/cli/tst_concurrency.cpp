#include "config/datamodule.h"
#include "db/databaselock.h"
#include "db/sqlexec.h"
#include "demoshop/demoshop.h"
#include "orders/orderretrieval.h"
#include "support/testengine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace quillerby;
using quillerby::testing::TestEngine;

// Two programs on one database, as two computers (or the window and a scheduled task) use it: two
// quillerby-cli processes started together on the same configuration, on the engine under test.
class TestConcurrency : public QObject {
    Q_OBJECT

    struct ServerDatabase {
        QString name = TestEngine::isServer() ? TestEngine::uniqueDatabaseName() : QString();
        ~ServerDatabase() {
            if (!name.isEmpty())
                TestEngine::dropDatabase(name);
        }
    };

    struct Run {
        int code = -1;
        QString out, err;
    };

    // A database with the shop connected, shared by every program a test starts.
    struct Setup {
        QTemporaryDir dir;
        ServerDatabase db;
        ServerDatabase accountingDb;
        std::unique_ptr<demo::DemoShopThread> shop;
        QStringList home() const { return {"--home", dir.path()}; }
    };

    static QStringList setupArgs(const ServerDatabase& db) {
        if (!TestEngine::isServer())
            return {"setup", "--engine", "sqlite"};
        const auto p = TestEngine::params(db.name);
        return {"setup",  "--engine", "mssql",      "--server", p.server,     "--auth", "server",
                "--user", p.username, "--password", p.password, "--local-db", db.name};
    }

    static std::unique_ptr<QProcess> start(const QStringList& args, const QByteArray& input = {}) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(QUILLERBY_CLI), args);
        p->write(input);
        p->closeWriteChannel();
        return p;
    }
    static Run finish(QProcess& p) {
        if (!p.waitForFinished(180000))
            return {-1, {}, QStringLiteral("timed out")};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    static Run cli(const QStringList& args, const QByteArray& input = {}) {
        auto p = start(args, input);
        return finish(*p);
    }
    // Both started before either is waited for.
    static std::pair<Run, Run> together(const QStringList& a, const QStringList& b) {
        auto first = start(a);
        auto second = start(b);
        Run r1 = finish(*first);
        Run r2 = finish(*second);
        return {r1, r2};
    }
    // Waits until the running program has written `text` on its error output (what it wrote is kept).
    static bool waitForErr(QProcess& p, const QString& text, QString& seen, int ms = 60000) {
        QElapsedTimer t;
        t.start();
        while (!seen.contains(text)) {
            if (t.elapsed() > ms || p.state() == QProcess::NotRunning)
                return false;
            p.waitForReadyRead(100);
            seen += QString::fromUtf8(p.readAllStandardError());
        }
        return true;
    }

    // The database as the programs see it, opened in this process for counting.
    static std::unique_ptr<DataModule> open(const Setup& s) {
        auto dm = std::make_unique<DataModule>(AppPaths::fromFolders(s.dir.path(), s.dir.path()));
        dm->openAtStartup();
        return dm;
    }
    static int count(const QSqlDatabase& db, const QString& sql) { return scalar(db, sql).toInt(); }

    static std::unique_ptr<Setup> connectedShop(demo::DemoShopOptions options) {
        auto s = std::make_unique<Setup>();
        options.key = QStringLiteral("ck_c");
        options.secret = QStringLiteral("cs_c");
        s->shop = std::make_unique<demo::DemoShopThread>(options);
        QString error;
        if (!s->shop->start(&error)) {
            qWarning("the demo shop did not start: %s", qPrintable(error));
            return nullptr;
        }
        const int delay = options.delayMs;
        s->shop->shop()->setDelay(0);
        // A set-up that fails says which step and what the program wrote.
        for (const QStringList& step :
             {setupArgs(s->db), QStringList{"store-test", "--url", s->shop->baseUrl().toString(), "--key", "ck_c",
                                            "--secret", "cs_c"}}) {
            const Run r = cli(s->home() + step);
            if (r.code != 0) {
                qWarning("%s: exit %d\n%s%s", qPrintable(step.first()), r.code, qPrintable(r.out),
                         qPrintable(r.err));
                return nullptr;
            }
        }
        s->shop->shop()->setDelay(delay);
        return s;
    }

    struct ShopFigures {
        int finished = 0, finishedItems = 0;
        QStringList waiting;
        int waitingItems = 0;
        QSet<QString> waitingPhones;
    };
    static ShopFigures figures(demo::DemoShop& shop) {
        ShopFigures f;
        for (qint64 id : shop.orderIds()) {
            const QJsonObject o = *shop.order(id);
            const int items = int(o.value("line_items").toArray().size());
            if (o.value("status").toString() == QLatin1String("processing")) {
                f.waiting << QString::number(id);
                f.waitingItems += items;
                f.waitingPhones.insert(o.value("billing").toObject().value("phone").toString());
            } else {
                ++f.finished;
                f.finishedItems += items;
            }
        }
        return f;
    }

    // A material for every SKU of the retrieved items that has none (the shop has products without an SKU),
    // so that the posting goes ahead.
    static void addMissingMaterials(const QSqlDatabase& acc) {
        QStringList missing;
        for (QSqlQuery q =
                 execSql(acc, "select distinct ci.sku from copyitems ci left join mt000 m on ci.sku = m.Code "
                              "where m.code is null");
             q.next();)
            missing << q.value(0).toString();
        for (const QString& sku : missing)
            execSql(acc, "insert into mt000 (guid, Code, Name) values (:g, :c, :c)",
                    {{"g", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"c", sku}});
    }

    static QString host() { return QSysInfo::machineHostName(); }

    // The order history holds every finished order of the shop once, with its line items once, and no
    // synchronisation is left noted as unfinished.
    static void verifyHistory(const Setup& s, const ShopFigures& f) {
        auto dm = open(s);
        const QSqlDatabase db = dm->local();
        QCOMPARE(count(db, "select count(*) from Orders000"), f.finished);
        QCOMPARE(count(db, "select count(distinct order_id) from Orders000"), f.finished);
        QCOMPARE(count(db, "select count(*) from orderitems"), f.finishedItems);
        QCOMPARE(count(db, "select count(*) from syncstate000"), 0);
    }

private slots:
    // Two order synchronisations started together: one runs, the other runs after it or is refused with a
    // message naming this computer; never both at once.
    void twoOrderSyncsAtOnce() {
        demo::DemoShopOptions o;
        o.orders = 420;
        o.waiting = 20;
        o.seed = 11;
        o.delayMs = 40;
        const auto s = connectedShop(o);
        QVERIFY(s);
        const ShopFigures f = figures(*s->shop->shop());
        const QStringList sync = s->home() + QStringList{"sync-orders", "--yes"};
        const auto [a, b] = together(sync, sync);
        const QRegularExpression refused(
            QStringLiteral("Another synchronisation of this database is running on %1 "
                           "since \\d\\d:\\d\\d\\n")
                .arg(QRegularExpression::escape(host())));
        int ran = 0;
        for (const Run& r : {a, b}) {
            if (r.code == 0) {
                QCOMPARE(r.out,
                         QStringLiteral("Orders have been successfully fetched from the online store\n"));
                ++ran;
            } else {
                QCOMPARE(r.code, 1);
                QVERIFY2(refused.match(r.err).hasMatch(), qPrintable(r.err));
            }
        }
        QVERIFY(ran >= 1);
        verifyHistory(*s, f);
        // Both products synchronisations end with every product once.
        const QStringList products = s->home() + QStringList{"sync-products"};
        const auto [c, d] = together(products, products);
        QVERIFY2(c.code == 0 || refused.match(c.err).hasMatch(), qPrintable(c.err));
        QVERIFY2(d.code == 0 || refused.match(d.err).hasMatch(), qPrintable(d.err));
        QVERIFY(c.code == 0 || d.code == 0);
        auto dm = open(*s);
        QCOMPARE(count(dm->local(), "select count(*) from Products000"), s->shop->shop()->productCount());
        QCOMPARE(count(dm->local(), "select count(distinct id) from Products000"),
                 s->shop->shop()->productCount());
    }

    // A synchronisation that runs refuses a second one, naming where and since when; once it is killed
    // (kill -9: no chance to let go), its lock is taken over by the next run, which completes the history.
    void runningSyncRefusesAndDeadOneIsTakenOver() {
        demo::DemoShopOptions o;
        o.orders = 600;
        o.waiting = 10;
        o.seed = 12;
        o.delayMs = 400;
        const auto s = connectedShop(o);
        QVERIFY(s);
        const ShopFigures f = figures(*s->shop->shop());
        const QStringList sync = s->home() + QStringList{"sync-orders", "--yes"};
        auto first = start(sync);
        QString seen;
        QVERIFY2(waitForErr(*first, QStringLiteral("  60 of "), seen), qPrintable(seen));
        // Several pages are asked for at once: the shop now keeps the first run waiting on the pages still
        // to come, so that it certainly holds the history while the second one starts.
        s->shop->shop()->setDelay(20000);
        const Run second = cli(sync);
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY2(second.code == 1, qPrintable(QStringLiteral("code %1\n%2%3").arg(second.code).arg(second.out, second.err)));
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Another synchronisation of this database is running on %1 since "
                                    "\\d\\d:\\d\\d\\n$")
                         .arg(QRegularExpression::escape(host())))
                     .match(second.err)
                     .hasMatch(),
                 qPrintable(second.err));
        first->kill();
        QVERIFY(first->waitForFinished(30000));
        s->shop->shop()->setDelay(0);
        const Run third = cli(sync);
        QVERIFY2(third.code == 0, qPrintable(third.err));
        verifyHistory(*s, f);
    }

    // Two retrievals at once: the second waits for the first and then replaces its list; the working
    // tables hold each waiting order once, with its items once.
    void twoRetrievalsAtOnce() {
        demo::DemoShopOptions o;
        o.orders = 260;
        o.waiting = 230;
        o.seed = 13;
        o.delayMs = 60;
        const auto s = connectedShop(o);
        QVERIFY(s);
        const ShopFigures f = figures(*s->shop->shop());
        const QStringList retrieve = s->home() + QStringList{"retrieve", "--yes"};
        const auto [a, b] = together(retrieve, retrieve);
        for (const Run& r : {a, b}) {
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QCOMPARE(r.out.count(QLatin1Char('\n')), f.waiting.size() + 1);
        }
        auto dm = open(*s);
        const QSqlDatabase db = dm->local();
        QCOMPARE(count(db, "select count(*) from copyfromexcel"), f.waiting.size());
        QCOMPARE(count(db, "select count(distinct order_id) from copyfromexcel"), f.waiting.size());
        QCOMPARE(count(db, "select count(*) from copyitems"), f.waitingItems);
    }

    // While another program shows the orders of the working tables, a retrieval asks before it replaces
    // them; answered No it changes nothing. Once that program lets go, nobody is asked.
    void retrievalAsksWhileAnotherShowsTheList() {
        demo::DemoShopOptions o;
        o.orders = 30;
        o.waiting = 6;
        o.seed = 14;
        const auto s = connectedShop(o);
        QVERIFY(s);
        auto dm = open(*s);
        auto claim = OrderRetrieval::claimProcessingList(*dm);
        QVERIFY(claim->isHeld());
        const QString question =
            QStringLiteral("Orders are being processed on %1; refresh anyway? [y/N] ").arg(host());
        Run r = cli(s->home() + QStringList{"retrieve"}, "n\n");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, question);
        QCOMPARE(count(dm->local(), "select count(*) from copyfromexcel"), 0);
        r = cli(s->home() + QStringList{"retrieve"}, "y\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith(question), qPrintable(r.out));
        QCOMPARE(count(dm->local(), "select count(*) from copyfromexcel"), 6);
        claim.reset();
        r = cli(s->home() + QStringList{"retrieve"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(!r.out.contains(QStringLiteral("refresh anyway")), qPrintable(r.out));
        QCOMPARE(r.out.count(QLatin1Char('\n')), 7);
    }

    // The same status action from two programs at once: each sends each order's request once.
    void statusActionsReachTheShopOncePerRun() {
        demo::DemoShopOptions o;
        o.orders = 30;
        o.waiting = 6;
        o.seed = 15;
        o.delayMs = 50;
        const auto s = connectedShop(o);
        QVERIFY(s);
        QCOMPARE(cli(s->home() + QStringList{"retrieve", "--yes"}).code, 0);
        const ShopFigures f = figures(*s->shop->shop());
        const QString ids = f.waiting.mid(0, 3).join(QLatin1Char(','));
        s->shop->shop()->clearRequests();
        const QStringList apply = s->home() + QStringList{"apply", "--action", "on-hold", "--orders", ids};
        const auto [a, b] = together(apply, apply);
        QVERIFY2(a.code == 0, qPrintable(a.err));
        QVERIFY2(b.code == 0, qPrintable(b.err));
        QHash<QString, int> puts;
        for (const demo::RecordedRequest& r : s->shop->shop()->requests()) {
            QCOMPARE(r.method, QByteArray("PUT"));
            ++puts[r.path.section(QLatin1Char('/'), -1)];
        }
        QCOMPARE(puts.size(), 3);
        for (const QString& id : f.waiting.mid(0, 3))
            QCOMPARE(puts.value(id), 2);
    }

    // Two postings of the same orders at once: each order gets one bill, each customer one customer row and
    // one account, bill and customer numbers and account codes never repeat, and the triggers end switched
    // on.
    void twoPostingsAtOnce() {
        demo::DemoShopOptions o;
        o.orders = 60;
        o.waiting = 30;
        o.products = 25;
        o.seed = 16;
        const auto s = connectedShop(o);
        QVERIFY(s);
        const QString amn = TestEngine::isServer() ? s->accountingDb.name : QStringLiteral("amn.db");
        Run r = cli(s->home() + QStringList{"accounting-standin", "--create", amn, "--materials-from-shop"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = cli(s->home() + setupArgs(s->db) +
                QStringList{"--integration", "--accounting-db", amn, "--own-accounts", "--customer-account",
                            "13", "--child-account", "131"});
        QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
        QCOMPARE(cli(s->home() + QStringList{"retrieve", "--yes"}).code, 0);
        const ShopFigures f = figures(*s->shop->shop());
        auto dm = open(*s);
        const QSqlDatabase acc = dm->accounting();
        const int accountsBefore = count(acc, "select count(*) from ac000");
        addMissingMaterials(acc);

        // The second one goes through the orders the other way round.
        QStringList reversed = f.waiting;
        std::reverse(reversed.begin(), reversed.end());
        const auto [a, b] =
            together(s->home() + QStringList{"post-accounting", "--orders", f.waiting.join(QLatin1Char(','))},
                     s->home() + QStringList{"post-accounting", "--orders", reversed.join(QLatin1Char(','))});
        QVERIFY2(a.code == 0, qPrintable(a.err.right(300)));
        QVERIFY2(b.code == 0, qPrintable(b.err.right(300)));
        // Every order is posted by exactly one of the two; the other finds it posted.
        const QStringList lines = (a.out + b.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 * f.waiting.size());
        QHash<QString, int> billed;
        for (const QString& line : lines)
            if (!line.endsWith(QLatin1String("already posted")))
                ++billed[line.section(QLatin1Char('\t'), 0, 0)];
        QCOMPARE(billed.size(), f.waiting.size());
        for (auto it = billed.begin(); it != billed.end(); ++it)
            QCOMPARE(it.value(), 1);

        const int n = int(f.waiting.size());
        QCOMPARE(count(acc, "select count(*) from bu000"), n);
        QCOMPARE(count(acc, "select count(distinct textfld1) from bu000"), n);
        QCOMPARE(count(acc, "select count(distinct Number) from bu000"), n);
        QCOMPARE(count(acc, "select max(Number) from bu000"), n);
        // Each bill has its extras (shipping, and discount and fee where the order has them), no others.
        QCOMPARE(count(acc, "select count(distinct ParentGuid) from di000"), n);
        QCOMPARE(count(acc, "select count(*) from bi000"), f.waitingItems);
        QCOMPARE(count(acc, "select count(*) from bu000 b where not exists (select 1 from di000 d where "
                            "d.ParentGuid = b.guid)"),
                 0);
        const int customers = int(f.waitingPhones.size());
        QCOMPARE(count(acc, "select count(*) from cu000"), customers);
        QCOMPARE(count(acc, "select count(distinct Mobile) from cu000"), customers);
        QCOMPARE(count(acc, "select count(distinct number) from cu000"), customers);
        QCOMPARE(count(acc, "select count(*) from ac000"), accountsBefore + customers);
        QCOMPARE(count(acc, "select count(distinct code) from ac000"), accountsBefore + customers);
        if (TestEngine::isServer())
            QCOMPARE(count(acc, "select count(*) from sys.triggers where is_disabled = 1"), 0);
        else
            QCOMPARE(count(acc, "select count(*) from standin_trigger_switch where enabled = 0"), 0);
    }

    // The T-SQL server restarted in the middle of a synchronisation, a retrieval and a posting: each run
    // fails with the cause, nothing half-written stays, and the next run completes exactly. Restarting a
    // server is not done to one that others use: this runs only when TSQL_RESTART_COMMAND names the command
    // that restarts the server under test (and waits until it answers again).
    void serverRestartedMidRun() {
        const QString restart = qEnvironmentVariable("TSQL_RESTART_COMMAND");
        if (!TestEngine::isServer() || restart.isEmpty())
            QSKIP("needs a T-SQL server of its own, restarted by TSQL_RESTART_COMMAND");
        const auto restartServer = [&] {
            return QProcess::execute(QStringLiteral("/bin/sh"), {"-c", restart}) == 0;
        };
        demo::DemoShopOptions o;
        o.orders = 400;
        o.waiting = 120;
        o.products = 25;
        o.seed = 17;
        const auto s = connectedShop(o);
        QVERIFY(s);
        const ShopFigures f = figures(*s->shop->shop());

        // A synchronisation, once its first pages are written.
        s->shop->shop()->setDelay(150);
        const QStringList sync = s->home() + QStringList{"sync-orders", "--yes"};
        auto run = start(sync);
        QString seen;
        QVERIFY2(waitForErr(*run, QStringLiteral("  120 of "), seen), qPrintable(seen));
        QVERIFY(restartServer());
        Run r = finish(*run);
        QCOMPARE(r.code, 1);
        QVERIFY2(!r.err.trimmed().isEmpty(), "the cause is told");
        s->shop->shop()->setDelay(0);
        r = cli(sync);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        verifyHistory(*s, f);

        // A retrieval, while its pages come in.
        const QString amn = s->accountingDb.name;
        QCOMPARE(
            cli(s->home() + QStringList{"accounting-standin", "--create", amn, "--materials-from-shop"}).code,
            0);
        QCOMPARE(cli(s->home() + setupArgs(s->db) +
                     QStringList{"--integration", "--accounting-db", amn, "--own-accounts",
                                 "--customer-account", "13", "--child-account", "131"})
                     .code,
                 0);
        s->shop->shop()->setDelay(700);
        const QStringList retrieve = s->home() + QStringList{"retrieve", "--yes"};
        run = start(retrieve);
        QTest::qWait(1000);
        QVERIFY(restartServer());
        r = finish(*run);
        QCOMPARE(r.code, 1);
        QVERIFY2(!r.err.trimmed().isEmpty(), "the cause is told");
        s->shop->shop()->setDelay(0);
        r = cli(retrieve);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        {
            auto dm = open(*s);
            QCOMPARE(count(dm->local(), "select count(*) from copyfromexcel"), f.waiting.size());
            QCOMPARE(count(dm->local(), "select count(distinct order_id) from copyfromexcel"),
                     f.waiting.size());
            QCOMPARE(count(dm->local(), "select count(*) from copyitems"), f.waitingItems);
            QCOMPARE(count(dm->accounting(), "select count(*) from copyitems"), f.waitingItems);
            addMissingMaterials(dm->accounting());
        }

        // A posting, once its first bills are in.
        const QStringList post =
            s->home() + QStringList{"post-accounting", "--orders", f.waiting.join(QLatin1Char(','))};
        run = start(post);
        QElapsedTimer t;
        t.start();
        QString out;
        while (out.count(QLatin1Char('\n')) < 5 && t.elapsed() < 60000 &&
               run->state() != QProcess::NotRunning) {
            run->waitForReadyRead(50);
            out += QString::fromUtf8(run->readAllStandardOutput());
        }
        QVERIFY(restartServer());
        r = finish(*run);
        QCOMPARE(r.code, 1);
        QVERIFY2(!r.err.trimmed().isEmpty(), "the cause is told");
        {
            auto dm = open(*s);
            const QSqlDatabase acc = dm->accounting();
            const int bills = count(acc, "select count(*) from bu000");
            QVERIFY2(bills >= 5 && bills < f.waiting.size(), qPrintable(QString::number(bills)));
            QCOMPARE(count(acc, "select count(*) from bu000 b where not exists (select 1 from di000 d where "
                                "d.ParentGuid = b.guid)"),
                     0);
            QCOMPARE(count(acc, "select count(distinct ParentGuid) from di000"), bills);
        }
        r = cli(post);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        auto dm = open(*s);
        const QSqlDatabase acc = dm->accounting();
        const int n = int(f.waiting.size());
        QCOMPARE(count(acc, "select count(*) from bu000"), n);
        QCOMPARE(count(acc, "select count(distinct textfld1) from bu000"), n);
        QCOMPARE(count(acc, "select count(distinct Number) from bu000"), n);
        // Each bill has its extras (shipping, and discount and fee where the order has them), no others.
        QCOMPARE(count(acc, "select count(distinct ParentGuid) from di000"), n);
        QCOMPARE(count(acc, "select count(*) from bi000"), f.waitingItems);
        QCOMPARE(count(acc, "select count(distinct Mobile) from cu000"),
                 count(acc, "select count(*) from cu000"));
        QCOMPARE(count(acc, "select count(*) from sys.triggers where is_disabled = 1"), 0);
    }

    // Work that meets a lock conflict is rolled back and run again, a bounded number of times; any other
    // failure is raised at once.
    void lockConflictsAreRetried_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("succeeds");
        const QString inTheWay = QStringLiteral("in the way");
        QTest::newRow("deadlock victim twice") << "1205" << inTheWay << 2 << 3 << true;
        QTest::newRow("lock time-out once") << "1222" << inTheWay << 1 << 2 << true;
        QTest::newRow("busy every time") << "5" << inTheWay << 99 << kLockConflictTries << false;
        QTest::newRow("other failure") << "547" << inTheWay << 1 << 1 << false;
        // The T-SQL server's answer to two set-ups writing its catalogue at once.
        QTest::newRow("catalogue updated by another")
            << "XX000" << QStringLiteral("ERROR: tuple concurrently updated") << 2 << 3 << true;
    }
    void lockConflictsAreRetried() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, failures);
        QFETCH(int, runs);
        QFETCH(bool, succeeds);
        demo::DemoShopOptions o;
        const auto s = connectedShop(o);
        QVERIFY(s);
        auto dm = open(*s);
        const QSqlDatabase db = dm->local();
        execSql(db, "delete from copyitems");
        int ran = 0;
        QString error;
        try {
            inRetriedTransaction(db, [&] {
                ++ran;
                execSql(db, "insert into copyitems (order_id) values ('x')");
                if (ran <= failures)
                    throw DatabaseError(message, code);
            });
        } catch (const Error& e) {
            error = e.message();
        }
        QCOMPARE(ran, runs);
        QCOMPARE(error.isEmpty(), succeeds);
        // Only the run that succeeded left its row.
        QCOMPARE(count(db, "select count(*) from copyitems"), succeeds ? 1 : 0);
        if (!succeeds && code != QLatin1String("547"))
            QVERIFY2(error.contains(QStringLiteral("tried %1 times").arg(kLockConflictTries)),
                     qPrintable(error));
    }

    // Two programs setting up their databases at the same moment (two PCs installing, two test programs)
    // both succeed: the server's catalogue taken by the other is waited for, not reported.
    void twoSetUpsAtOnce() {
        QTemporaryDir a, b;
        ServerDatabase first, second;
        const auto [one, two] = together(QStringList{"--home", a.path()} + setupArgs(first),
                                         QStringList{"--home", b.path()} + setupArgs(second));
        QVERIFY2(one.code == 0, qPrintable(one.out + one.err));
        QVERIFY2(two.code == 0, qPrintable(two.out + two.err));
        for (const QTemporaryDir* home : {&a, &b}) {
            DataModule dm(AppPaths::fromFolders(home->path(), home->path()));
            dm.openAtStartup();
            QCOMPARE(count(dm.local(), "select count(*) from Orders000"), 0);
        }
    }

    // What each engine reports when another connection is in the way is recognised as a lock conflict: a
    // busy embedded database, a deadlock on the server.
    void realLockConflictsAreRecognised() {
        demo::DemoShopOptions o;
        const auto s = connectedShop(o);
        QVERIFY(s);
        auto one = open(*s);
        auto two = open(*s);
        const QSqlDatabase a = one->local(), b = two->local();
        if (!TestEngine::isServer()) {
            execSql(b, "PRAGMA busy_timeout=0");
            execSql(a, "BEGIN IMMEDIATE");
            try {
                execSql(b, "insert into copyitems (order_id) values ('x')");
                QFAIL("the write went through");
            } catch (const Error& e) {
                QVERIFY2(isLockConflict(e), qPrintable(e.message()));
            }
            execSql(a, "COMMIT");
            return;
        }
        execSql(a, "create table deadlock_t (id int, v int)");
        execSql(a, "insert into deadlock_t (id, v) values (1, 0), (2, 0)");
        // The first connection is the crossing thread's own; each takes one row, then wants the other's.
        std::atomic<int> step{0};
        QString firstError;
        bool firstConflict = false;
        const DataModule& dmOne = *one;
        std::unique_ptr<QThread> crossing(QThread::create([&] {
            try {
                DataModule::ThreadConnection own(dmOne, ConnectionRole::Local);
                QSqlDatabase first = own.db();
                first.transaction();
                try {
                    execSql(first, "update deadlock_t set v = 1 where id = 1");
                    step = 1;
                    while (step < 2)
                        QThread::msleep(10);
                    execSql(first, "update deadlock_t set v = 1 where id = 2");
                } catch (const Error& e) {
                    firstError = e.message();
                    firstConflict = isLockConflict(e);
                }
                first.rollback();
            } catch (const Error& e) {
                firstError = QStringLiteral("no connection: ") + e.message();
            }
            step = 3;
        }));
        crossing->start();
        QSqlDatabase second = b;
        QVERIFY(second.transaction());
        while (step < 1)
            QThread::msleep(10);
        execSql(second, "update deadlock_t set v = 2 where id = 2");
        step = 2;
        QThread::msleep(300);
        QString secondError;
        bool secondConflict = false;
        try {
            execSql(second, "update deadlock_t set v = 2 where id = 1");
        } catch (const Error& e) {
            secondError = e.message();
            secondConflict = isLockConflict(e);
        }
        second.rollback();
        crossing->wait();
        QVERIFY2(!firstError.isEmpty() || !secondError.isEmpty(), "one of them is the deadlock victim");
        QVERIFY2(firstError.isEmpty() || firstConflict, qPrintable(firstError));
        QVERIFY2(secondError.isEmpty() || secondConflict, qPrintable(secondError));
    }

    // The lock itself: one holder at a time, its note names it, and letting go (or the holder's end) frees
    // it.
    void oneHolderAtATime() {
        demo::DemoShopOptions o;
        const auto s = connectedShop(o);
        QVERIFY(s);
        auto one = open(*s);
        auto two = open(*s);
        auto held = std::make_unique<DatabaseLock>(*one, ConnectionRole::Local, locks::kOrderSync);
        QVERIFY(held->tryAcquire());
        DatabaseLock other(*two, ConnectionRole::Local, locks::kOrderSync);
        QVERIFY(!other.tryAcquire());
        const auto holder = other.holder();
        QVERIFY(holder);
        QCOMPARE(holder->host, host());
        QCOMPARE(holder->pid, QCoreApplication::applicationPid());
        QVERIFY(qAbs(holder->since.secsTo(QDateTime::currentDateTimeUtc())) < 60);
        // Another lock of the same database is not in its way.
        DatabaseLock products(*two, ConnectionRole::Local, locks::kProductSync);
        QVERIFY(products.tryAcquire());
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!other.acquire(300));
        QVERIFY(waited.elapsed() >= 300);
        held.reset();
        QVERIFY(other.tryAcquire());
        QVERIFY(other.isHeld());
        other.release();
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
