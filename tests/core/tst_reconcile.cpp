#include "accounting/accountingposting.h"
#include "accounting/standin.h"
#include "common/error.h"
#include "db/databaselock.h"
#include "orders/orderretrieval.h"
#include "reconcile/reconciliation.h"
#include "store/ordersync.h"
#include "support/shopfixture.h"

#include <QFile>
#include <QSet>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

// One order of the scenario: its number, when it was made, its total on the shop.
struct Planned {
    qint64 id;
    QString created;
    QString total = QStringLiteral("63.00");
};

// The scenario's orders: March 2024, plus one on each side of it. 113 and 114 sit on the period's edges.
const QList<Planned> kOrders = {
    {101, "2024-03-05T10:00:00", "1234.50"},
    {102, "2024-03-06T10:00:00"},
    {103, "2024-03-07T10:00:00"},
    {104, "2024-03-08T10:00:00"},
    {105, "2024-03-09T10:00:00"},
    {106, "2024-03-10T10:00:00"},
    {107, "2024-03-11T10:00:00"},
    {108, "2024-03-12T10:00:00"},
    {109, "2024-03-13T10:00:00"},
    {110, "2024-03-14T10:00:00"},
    {111, "2024-03-15T10:00:00"},
    {112, "2024-03-16T10:00:00"},
    {113, "2024-03-31T23:59:59"},
    {114, "2024-03-01T00:00:00"},
    {120, "2024-04-01T00:00:00"},
    {121, "2024-02-29T23:59:59"},
};

QJsonObject shopOrder(const Planned& p, const QString& status) {
    QJsonObject o = order(p.id, status, p.created, p.created, {lineItem("Lamp", 26.25, "52.50", 2, "LAMP")});
    o["total"] = p.total;
    QJsonObject b = o["billing"].toObject();
    b["phone"] = QStringLiteral("05%1").arg(p.id);
    o["billing"] = b;
    return o;
}

// The orders made on the shop, waiting; those in `posted` posted as bills while they wait; then each given
// its status (completed unless `statuses` says otherwise) and the history synchronised: the day's work done.
struct Fixture : ShopFixture {
    QString accounting =
        TestEngine::isServer() ? serverDatabase + QStringLiteral("_amn") : QStringLiteral("amn.db");
    ~Fixture() {
        dm.closeConnections();
        if (TestEngine::isServer())
            TestEngine::dropDatabase(accounting);
    }

    void integrate() {
        ConnectionParams p = engineParams();
        createAccountingStandIn(dm, p, accounting, {{QStringLiteral("LAMP"), QStringLiteral("lamp")}});
        p.database = accounting;
        p.cbIsIntegrated = 1;
        dm.saveConnectionParams(p);
        dm.closeConnections();
        if (!testConnection(dm, p, true, [](NoticeKind, const QString& t) {
                 qWarning("%s", qPrintable(t));
             }).succeeded)
            qFatal("integration set-up failed");
        dm.openAtStartup();
    }

    void dayOfWork(const QSet<qint64>& unposted, const QHash<qint64, QString>& statuses) {
        for (const Planned& p : kOrders)
            server().putOrder(shopOrder(p, QStringLiteral("processing")));
        integrate();
        OrderRetrieval(dm, access(), QString()).run();
        QStringList toPost;
        for (const Planned& p : kOrders)
            if (!unposted.contains(p.id))
                toPost << QString::number(p.id);
        AccountingPosting(dm).post(toPost);
        for (const Planned& p : kOrders)
            setStatus(p.id, statuses.value(p.id, QStringLiteral("completed")));
        OrderSync(dm, access()).run({});
    }
    void setStatus(qint64 id, const QString& status) {
        QJsonObject o = *server().order(id);
        o["status"] = status;
        server().putOrder(o);
    }
    void setMember(qint64 id, const QString& name, const QJsonValue& value) {
        QJsonObject o = *server().order(id);
        o[name] = value;
        server().putOrder(o);
    }
    QSqlDatabase acc() { return dm.accounting(); }
    ReconciliationReport reconcile() { return Reconciliation(dm, access()).run(kFrom, kTo); }
};

// "kind|order" per difference, in the report's order.
QStringList named(const ReconciliationReport& r) {
    QStringList out;
    for (const ReconciliationDifference& d : r.differences)
        out << Reconciliation::kindText(d) + QLatin1Char('|') + d.orderId;
    return out;
}

const ReconciliationDifference* find(const ReconciliationReport& r, const QString& id, DifferenceKind kind) {
    for (const ReconciliationDifference& d : r.differences)
        if (d.orderId == id && d.kind == kind)
            return &d;
    return nullptr;
}

const StatusSummary* summary(const ReconciliationReport& r, const QString& status) {
    for (const StatusSummary& s : r.summary)
        if (s.status == status)
            return &s;
    return nullptr;
}

// Every order posted and completed, 110 failed (never posted: a failed order is no sale), 112 waiting.
const QSet<qint64> kCleanUnposted{110, 112};
const QHash<qint64, QString> kCleanStatuses{{110, "failed"}, {112, "processing"}};

} // namespace

class TestReconcile : public QObject {
    Q_OBJECT

private slots:
    // The three places agree: nothing is reported, every status row agrees, also where the history holds
    // an amount as the program formats it ("1,234.50" against the shop's "1234.50").
    void cleanStateReportsNone() {
        Fixture f;
        f.dayOfWork(kCleanUnposted, kCleanStatuses);
        execSql(f.db(),
                QStringLiteral("update Orders000 set Order_total = '1,234.50' where Order_id = '101'"));
        const ReconciliationReport r = f.reconcile();
        QVERIFY(r.accountingCompared);
        QVERIFY2(r.agrees(), qPrintable(named(r).join(QLatin1Char('\n'))));
        // 101-114 in March: 14 on the shop, 13 in the history (not the waiting 112), 12 bills.
        QCOMPARE(r.shopOrders, 14);
        QCOMPARE(r.localOrders, 13);
        QCOMPARE(r.bills, 12);
        const StatusSummary* completed = summary(r, QStringLiteral("completed"));
        QVERIFY(completed);
        QCOMPARE(completed->shop.count, 12);
        QCOMPARE(completed->local.count, 12);
        QCOMPARE(completed->accounting.count, 12);
        QCOMPARE(qRound64(completed->local.total * 100), qRound64((1234.50 + 11 * 63.00) * 100));
        for (const StatusSummary& s : r.summary)
            QVERIFY2(s.localAgrees && s.accountingAgrees, qPrintable(s.status));
        QVERIFY(!summary(r, QStringLiteral("processing"))->localCompared);
    }

    // One difference of every kind planted, each on an order of its own (and the same on orders outside the
    // period, which must not show): each is found once and named right.
    void everyPlantedDifferenceIsFoundOnce() {
        Fixture f;
        // 106 cancelled after it was posted; 108 completed but never posted.
        f.dayOfWork({108, 110, 112}, {{106, "cancelled"}, {110, "failed"}, {112, "processing"}});
        execSql(f.db(), QStringLiteral("delete from Orders000 where Order_id in ('102', '120', '121')"));
        f.setStatus(103, QStringLiteral("on-hold"));
        f.setMember(104, QStringLiteral("total"), QStringLiteral("70.00"));
        f.setMember(105, QStringLiteral("refunds"),
                    QJsonArray{QJsonObject{{"id", 900}, {"reason", ""}, {"total", "-10.00"}}});
        // A second bill for 107, as a second program posting at the same moment would have made.
        execSql(f.acc(),
                QStringLiteral("insert into bu000 (guid, Number, Date, Total, textfld1) "
                               "select '6f1c1c36-0000-4000-8000-000000000107', Number + 100, Date, Total, "
                               "textfld1 from bu000 where textfld1 = '107'"));
        execSql(f.acc(),
                QStringLiteral("update bu000 set Total = Total + 1 where textfld1 in ('109', '120')"));
        f.server().removeOrder(110);
        f.setStatus(111, QStringLiteral("trash"));

        const ReconciliationReport r = f.reconcile();
        QCOMPARE(named(r),
                 QStringList({"Not in the local history|102", "Status differs|103", "Total differs|104",
                              "Refund not in the local figures|105", "Bill for a cancelled order|106",
                              "Billed twice|107", "Completed without a bill|108", "Bill total differs|109",
                              "Deleted on the shop|110", "Trashed on the shop|111",
                              "Bill for a trashed order|111"}));
        const auto* total = find(r, QStringLiteral("104"), DifferenceKind::TotalDiffers);
        QCOMPARE(total->shopValue, QStringLiteral("70.00"));
        QCOMPARE(total->localValue, QStringLiteral("63.00"));
        const auto* refund = find(r, QStringLiteral("105"), DifferenceKind::RefundNotReflected);
        QCOMPARE(refund->shopValue, QStringLiteral("-10.00"));
        QCOMPARE(
            Reconciliation::actionText(*refund),
            QStringLiteral(
                "The history keeps the full total: enter the refund of -10.00 in the accounting system."));
        const auto* status = find(r, QStringLiteral("103"), DifferenceKind::StatusDiffers);
        QCOMPARE(status->shopValue, QStringLiteral("on-hold"));
        QCOMPARE(status->localValue, QStringLiteral("completed"));
        const auto* twice = find(r, QStringLiteral("107"), DifferenceKind::BilledTwice);
        const QStringList numbers = twice->accountingValue.split(QStringLiteral(", "));
        QCOMPARE(numbers.size(), 2);
        QCOMPARE(numbers[1].toInt(), numbers[0].toInt() + 100);
        QVERIFY(find(r, QStringLiteral("109"), DifferenceKind::BillTotalDiffers)
                    ->accountingValue.endsWith(": 64.00"));
        for (const ReconciliationDifference& d : r.differences)
            QCOMPARE(d.syncAgainHelps,
                     d.kind == DifferenceKind::MissingLocally || d.kind == DifferenceKind::GoneFromShop ||
                         d.kind == DifferenceKind::StatusDiffers || d.kind == DifferenceKind::TotalDiffers);

        const StatusSummary* completed = summary(r, QStringLiteral("completed"));
        QVERIFY(!completed->localAgrees);
        QVERIFY(!completed->accountingAgrees);
        QVERIFY(!summary(r, QStringLiteral("cancelled"))->accountingAgrees); // 106's bill

        // "Sync these orders again" puts right what it can: the shop's current order replaces the stored one,
        // the deleted one leaves the history. 104's bill then differs from the history's new total.
        const SyncAgainResult again =
            Reconciliation(f.dm, f.access()).syncAgain({"102", "103", "104", "110", "111"});
        QCOMPARE(again.stored, 4);
        QCOMPARE(again.removed, 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000 where Order_id = '110'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems where order_id = '102'")), 1);
        QCOMPARE(
            named(f.reconcile()),
            QStringList({"Bill total differs|104", "Refund not in the local figures|105",
                         "Bill for a cancelled order|106", "Billed twice|107", "Completed without a bill|108",
                         "Bill total differs|109", "Bill for a trashed order|111"}));
    }

    // Without the integration only the shop and the history are compared; the period's bounds are the
    // order dates of its first and last day, both included, on both sides.
    void withoutTheIntegrationAndThePeriodsEdges_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("March") << kFrom << kTo
                               << QStringList{"Total differs|113", "Not in the local history|114"};
        QTest::newRow("first of March") << kFrom << kFrom << QStringList{"Not in the local history|114"};
        QTest::newRow("last of February")
            << QDate(2024, 2, 29) << QDate(2024, 2, 29) << QStringList{"Not in the local history|121"};
        QTest::newRow("first of April") << QDate(2024, 4, 1) << QDate(2024, 4, 1) << QStringList{};
        QTest::newRow("31 March") << kTo << kTo << QStringList{"Total differs|113"};
    }
    void withoutTheIntegrationAndThePeriodsEdges() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        Fixture f;
        for (const Planned& p : kOrders)
            f.server().putOrder(
                shopOrder(p, p.id == 112 ? QStringLiteral("processing") : QStringLiteral("completed")));
        OrderSync(f.dm, f.access()).run({});
        execSql(f.db(), QStringLiteral("delete from Orders000 where Order_id in ('114', '121')"));
        f.setMember(113, QStringLiteral("total"), QStringLiteral("1,063.00"));
        const ReconciliationReport r = Reconciliation(f.dm, f.access()).run(from, to);
        QVERIFY(!r.accountingCompared);
        QCOMPARE(named(r), expected);
        // Light: only the members compared are asked for.
        for (const auto& g : f.gets(QStringLiteral("/wp-json/wc/v3/orders")))
            if (g.hasQuery(QStringLiteral("after")))
                QCOMPARE(g.queryValue(QStringLiteral("_fields")), QStringLiteral("id,status,total,refunds"));
    }

    // Totals agree when they round to the same cent: a history total off by a float's error (either way, and
    // anything below half a cent) is no difference, in the order list or in the summary; a cent is one.
    void totalsCompareToTheCent_data() {
        QTest::addColumn<QString>("history");
        QTest::addColumn<bool>("differs"); // from the shop's 105.00
        QTest::newRow("a float's error below") << "104.99999999" << false;
        QTest::newRow("less than half a cent above") << "105.004" << false;
        QTest::newRow("a cent less") << "104.99" << true;
        QTest::newRow("a cent more") << "105.01" << true;
    }
    void totalsCompareToTheCent() {
        QFETCH(QString, history);
        QFETCH(bool, differs);
        Fixture f;
        Planned p = kOrders[1];
        p.total = QStringLiteral("105.00");
        f.server().putOrder(shopOrder(p, QStringLiteral("completed")));
        OrderSync(f.dm, f.access()).run({});
        execSql(f.db(), QStringLiteral("update Orders000 set Order_total = :t"), {{"t", history}});
        const ReconciliationReport r = f.reconcile();
        QCOMPARE(named(r), differs ? QStringList{"Total differs|102"} : QStringList{});
        QCOMPARE(summary(r, QStringLiteral("completed"))->localAgrees, !differs);
    }

    // A shop that fails ends the comparison with its error; a period backwards is refused.
    void failures() {
        Fixture f;
        f.server().putOrder(shopOrder(kOrders[0], QStringLiteral("completed")));
        f.server().setFailure(QStringLiteral("/wp-json/wc/v3/orders"), 500);
        QVERIFY_THROWS_EXCEPTION(Error, f.reconcile());
        f.server().clearFailures();
        QVERIFY_THROWS_EXCEPTION(Error, Reconciliation(f.dm, f.access()).run(kTo, kFrom));
        QCOMPARE(f.reconcile().differences.size(), 1); // the shop answers again

        // Storing orders again waits for no synchronisation: while one holds the history, it is refused and
        // nothing is written.
        DatabaseLock sync(f.dm, ConnectionRole::Local, locks::kOrderSync);
        QVERIFY(sync.tryAcquire());
        QVERIFY_THROWS_EXCEPTION(LockBusy, Reconciliation(f.dm, f.access()).syncAgain({"101"}));
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000")), 0);
        sync.release();
        QCOMPARE(Reconciliation(f.dm, f.access()).syncAgain({"101"}).stored, 1);
        QCOMPARE(f.reconcile().differences.size(), 0);
    }

    // A shop that asks the program to wait in the middle of the comparison (429 on the second page) is asked
    // again after the wait; the wait is told, and the outcome is the one of a shop that never waited.
    void busyShopMidWay() {
        Fixture f;
        for (int i = 0; i < 150; ++i)
            f.server().putOrder(shopOrder({700 + i, QStringLiteral("2024-03-20T10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')),
                                           QStringLiteral("%1.25").arg(i)},
                                          QStringLiteral("completed")));
        OrderSync(f.dm, f.access()).run({});
        f.server().setFailure(QStringLiteral("/wp-json/wc/v3/orders@page=2"), 429, 1);
        QStringList notices;
        const ReconciliationReport r = Reconciliation(f.dm, f.access())
                                           .run(kFrom, kTo, {}, [&](const QString& text) { notices << text; });
        QVERIFY2(r.agrees(), qPrintable(named(r).join(QLatin1Char('\n'))));
        QCOMPARE(r.shopOrders, 150);
        QCOMPARE(r.localOrders, 150);
        const StatusSummary* completed = summary(r, QStringLiteral("completed"));
        QVERIFY(completed);
        QCOMPARE(qRound64(completed->shop.total * 100), qRound64((150 * 149 / 2 + 150 * 0.25) * 100));
        QVERIFY(!notices.isEmpty());
        QVERIFY2(notices.first().startsWith(QStringLiteral("The shop is busy (429 ")), qPrintable(notices.first()));
    }

    void defaultPeriodAndAdminAddress() {
        QCOMPARE(Reconciliation::defaultPeriod(QDate(2024, 2, 10)),
                 qMakePair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
        QCOMPARE(Reconciliation::defaultPeriod(QDate(2024, 12, 31)),
                 qMakePair(QDate(2024, 12, 1), QDate(2024, 12, 31)));
        QCOMPARE(Reconciliation::adminUrl(QStringLiteral("https://shop.example/"), QStringLiteral("42"))
                     .toString(),
                 QStringLiteral("https://shop.example/wp-admin/post.php?post=42&action=edit"));
    }

    // The summary's difference column: the history against the shop, the bills against the history
    // (completed) or against nothing (orders not sold), signed.
    void summaryDifference_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QList<int>>("counts"); // shop, history, bills
        QTest::addColumn<QList<double>>("totals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all agree") << "completed" << QList<int>{3, 3, 3} << QList<double>{90, 90, 90} << "0";
        QTest::newRow("one missing from the history")
            << "completed" << QList<int>{3, 2, 2} << QList<double>{90, 60, 60} << "history -1 / -30.00";
        QTest::newRow("a bill too many")
            << "completed" << QList<int>{3, 3, 4} << QList<double>{90, 90, 1120.5} << "bills +1 / +1030.50";
        QTest::newRow("a cancelled order's bill")
            << "cancelled" << QList<int>{1, 1, 1} << QList<double>{30, 30, 30} << "bills +1 / +30.00";
        QTest::newRow("both") << "completed" << QList<int>{3, 2, 3} << QList<double>{90, 60, 90}
                              << "history -1 / -30.00; bills +1 / +30.00";
    }
    void summaryDifference() {
        QFETCH(QString, status);
        QFETCH(QList<int>, counts);
        QFETCH(QList<double>, totals);
        QFETCH(QString, expected);
        StatusSummary s;
        s.status = status;
        s.shop = {counts[0], totals[0]};
        s.local = {counts[1], totals[1]};
        s.accounting = {counts[2], totals[2]};
        s.localAgrees = s.local == s.shop;
        s.accountingAgrees =
            status == QLatin1String("completed") ? s.accounting == s.local : s.accounting == PlaceTotals();
        QCOMPARE(Reconciliation::summaryDifference(s, [](double v) { return QString::number(v, 'f', 2); }),
                 expected);
    }

    // The list as CSV: a byte-order mark, a header, every cell quoted (quotes doubled), CR LF.
    void csv() {
        ReconciliationReport r;
        ReconciliationDifference d;
        d.kind = DifferenceKind::TotalDiffers;
        d.orderId = QStringLiteral("7");
        d.shopValue = QStringLiteral("1,070.00");
        d.localValue = QStringLiteral("say \"63\"");
        r.differences << d;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.csv"));
        Reconciliation::writeCsv(r, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(
            file.readAll(),
            QByteArray(
                "\xEF\xBB\xBF\"Difference\",\"Order\",\"Shop\",\"Local history\",\"Accounting\",\"What to "
                "do\"\r\n"
                "\"Total differs\",\"7\",\"1,070.00\",\"say \"\"63\"\"\",\"\",\"Sync this order again: the "
                "history keeps the total of the order's first synchronisation.\"\r\n"));
        QVERIFY_THROWS_EXCEPTION(Error,
                                 Reconciliation::writeCsv(r, dir.filePath(QStringLiteral("no/such/r.csv"))));
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestReconcile)
#include "tst_reconcile.moc"
