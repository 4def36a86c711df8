#include "accounting/accountingposting.h"
#include "accounting/standin.h"
#include "common/error.h"
#include "orders/orderretrieval.h"
#include "support/shopfixture.h"

#include <QSqlQuery>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

QJsonObject waiting(qint64 id, const QString& phone, const QJsonArray& items,
                    const QString& total = QStringLiteral("63.00")) {
    QJsonObject o = order(id, QStringLiteral("processing"), QStringLiteral("2024-03-05T17:42:09"), QString(), items);
    o["total"] = total;
    QJsonObject b = o["billing"].toObject();
    b["phone"] = phone;
    o["billing"] = b;
    return o;
}

QJsonArray lamp() { return {lineItem("Lamp", 26.25, "52.50", 2, "LAMP")}; }

// The shop's waiting orders retrieved, with the integration on against a fresh stand-in.
struct Fixture : ShopFixture {
    QString accounting = TestEngine::isServer() ? serverDatabase + QStringLiteral("_amn") : QStringLiteral("amn.db");
    ~Fixture() {
        dm.closeConnections();
        if (TestEngine::isServer())
            TestEngine::dropDatabase(accounting);
    }

    void integrate(bool ownAccounts, const QStringList& materials = {"LAMP", "MUG"}) {
        QList<QPair<QString, QString>> m;
        for (const QString& sku : materials)
            m.append({sku, sku.toLower()});
        ConnectionParams p = engineParams();
        createAccountingStandIn(dm, p, accounting, m);
        p.database = accounting;
        p.cbIsIntegrated = 1;
        p.cbUnique = ownAccounts ? 1 : 0;
        p.customerAccount = QStringLiteral("13");
        p.customerChildAccount = QStringLiteral("131");
        dm.saveConnectionParams(p);
        dm.closeConnections();
        if (!testConnection(dm, p, true, [](NoticeKind, const QString& t) { qWarning("%s", qPrintable(t)); }).succeeded)
            qFatal("integration set-up failed");
        dm.openAtStartup();
    }
    void retrieve() { OrderRetrieval(dm, access(), QString()).run(); }
    QSqlDatabase acc() { return dm.accounting(); }
    int accCount(const QString& sql) { return scalar(acc(), sql).toInt(); }
};

} // namespace

class TestAccounting : public QObject {
    Q_OBJECT

private slots:
    void materialChecks_data() {
        QTest::addColumn<int>("missing");
        QTest::newRow("none") << 0;
        QTest::newRow("eleven listed") << 11;
        QTest::newRow("twelve are too many") << 12;
    }
    void materialChecks() {
        QFETCH(int, missing);
        Fixture f;
        QJsonArray items = lamp();
        for (int i = 0; i < missing; ++i)
            items.append(lineItem(QStringLiteral("Thing %1").arg(i), 1, "1.00", 1, QStringLiteral("X%1").arg(i)));
        f.server().putOrder(waiting(1, "0501", items));
        f.integrate(true);
        f.retrieve();
        const auto problem = AccountingPosting(f.dm).materialProblem();
        if (missing == 0) {
            QVERIFY(!problem);
        } else if (missing == 12) {
            QCOMPARE(*problem, QStringLiteral("Too Many prodcuts do not have SKU"));
        } else {
            QVERIFY(problem->startsWith(QStringLiteral("The following products do not have  SKU in\rAl-Ameen Accounting system:\r\rX0 Thing 0 in order No 1\r\r")));
            QVERIFY(problem->endsWith(QStringLiteral("X10 Thing 10 in order No 1\r\rPlease add  SKU for these products  and\rthen update the list of orders again")));
        }
    }

    void storeSkuWarning() {
        Fixture f;
        f.server().putOrder(waiting(7, "0501", {lineItem("Loose tea", 3, "3.00", 1, QString())}));
        f.integrate(true);
        f.retrieve();
        QCOMPARE(AccountingPosting(f.dm).storeSkuWarning(),
                 QStringLiteral("The following products do not have an SKU in\rThe online store:\rLoose tea in order No 7\r"
                                "Please add an SKU for these products first and\rthen update the list of ordrs again"));
    }

    // Each customer with an account of their own: found by phone, created once; the code counter advances
    // for every order; an order is never billed twice; the triggers are off for the run and on after it.
    void ownAccounts() {
        Fixture f;
        f.server().putOrder(waiting(11, "0501", lamp(), QStringLiteral("1234.5")));
        f.server().putOrder(waiting(12, "0501", {lineItem("Mug", 5, "10.00", 2, "MUG")}));
        f.server().putOrder(waiting(13, "0599", lamp()));
        QJsonObject anonymous = waiting(14, "0777", lamp());
        anonymous.remove("billing"); // its "Date" cell reads N/A; the bill takes the order's date
        f.server().putOrder(anonymous);
        f.integrate(true);
        f.retrieve();
        const int logBefore = AccountingPosting(f.dm).standInLogCount();
        const auto posted = AccountingPosting(f.dm).post({"11", "12", "13"});
        QCOMPARE(posted.size(), 3);
        QCOMPARE(posted[0].billNumber, 1);
        QCOMPARE(posted[2].billNumber, 3);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from cu000")), 2);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from cu000 where Mobile = '0501'")), 1);
        QCOMPARE(scalar(f.acc(), QStringLiteral("select code from ac000 where name = :n"), {{"n", "Ann Lee  0501"}}).toString(),
                 QStringLiteral("1312"));
        QCOMPARE(scalar(f.acc(), QStringLiteral("select code from ac000 where name = :n"), {{"n", "Ann Lee  0599"}}).toString(),
                 QStringLiteral("1314")); // the counter advanced for order 12 too
        QSqlQuery bill = execSql(f.acc(), QStringLiteral("select Total, paytype, Notes, cust_name, Date from bu000 where textfld1 = '11'"));
        QVERIFY(bill.next());
        QCOMPARE(bill.value(0).toDouble(), 1234.5); // a grouped amount, read as a number
        QCOMPARE(bill.value(1).toInt(), 1);
        QCOMPARE(bill.value(2).toString(), QStringLiteral("0501 | Springfield |1 Main St Apt 2 |"));
        QCOMPARE(bill.value(3).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(DataModule::filterDateText(bill.value(4)), QStringLiteral("2024-03-05 17:42:09"));
        bill.finish();
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bi000")), 3);
        QCOMPARE(scalar(f.acc(), QStringLiteral("select qty * price from bi000 where [order] = '12'")).toDouble(), 10.0);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bi000 where MatGuid is null")), 0);
        QCOMPARE(scalar(f.acc(), QStringLiteral("select Extra from di000 d join bu000 b on d.ParentGuid = b.guid "
                                                "where b.textfld1 = '13'")).toDouble(), 10.0);
        // The triggers did not see the posting, and are on again.
        QCOMPARE(AccountingPosting(f.dm).standInLogCount(), logBefore);
        execSql(f.acc(), QStringLiteral("insert into cu000 (number) values (99)"));
        QCOMPARE(AccountingPosting(f.dm).standInLogCount(), logBefore + 1);

        // Posted again: no second bill. The order without billing data gets the order's own date.
        const auto again = AccountingPosting(f.dm).post({"11", "14"});
        QCOMPARE(again[0].billNumber, 0);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bu000 where textfld1 = '11'")), 1);
        QCOMPARE(DataModule::filterDateText(scalar(f.acc(), QStringLiteral("select Date from bu000 where textfld1 = '14'"))),
                 QStringLiteral("2024-03-05 17:42:09"));
    }

    void cashBillsWithoutOwnAccounts() {
        Fixture f;
        f.server().putOrder(waiting(21, "0501", lamp()));
        f.integrate(false);
        f.retrieve();
        AccountingPosting(f.dm).post({"21"});
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from cu000")), 0);
        QSqlQuery bill = execSql(f.acc(), QStringLiteral("select b.paytype, b.CustGUID, b.CustAccGUID, t.DefCashAccGUID "
                                                         "from bu000 b, BT000 t where b.textfld1 = '21'"));
        QVERIFY(bill.next());
        QCOMPARE(bill.value(0).toInt(), 0);
        QCOMPARE(bill.value(1).toString().remove(QLatin1Char('{')).remove(QLatin1Char('}')).toLower(),
                 QStringLiteral("00000000-0000-0000-0000-000000000000"));
        QCOMPARE(bill.value(2).toString(), bill.value(3).toString());
    }

    // A failure half way: the orders before it stay posted, the failing one has nothing, the triggers are on.
    void failureHalfWay() {
        Fixture f;
        f.server().putOrder(waiting(31, "0501", lamp()));
        f.server().putOrder(waiting(32, "0502", lamp()));
        f.server().putOrder(waiting(33, "0503", lamp()));
        f.integrate(true);
        f.retrieve();
        // The accounting copy of order 32's item holds a quantity that is not a number.
        execSql(f.acc(), QStringLiteral("update copyitems set qty = 'two' where order_id = '32'"));
        const int logBefore = AccountingPosting(f.dm).standInLogCount();
        try {
            AccountingPosting(f.dm).post({"31", "32", "33"});
            QFAIL("the posting should fail");
        } catch (const Error& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Order 32: ")), qPrintable(e.message()));
        }
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bu000")), 1);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from cu000")), 1);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from ac000 where name like '%0502'")), 0);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bu000 where textfld1 = '33'")), 0);
        execSql(f.acc(), QStringLiteral("insert into bu000 (Number) values (99)"));
        QCOMPARE(AccountingPosting(f.dm).standInLogCount(), logBefore + 1);
    }

    void nothingChecked() {
        Fixture f;
        f.integrate(true);
        f.retrieve();
        const int logBefore = AccountingPosting(f.dm).standInLogCount();
        QVERIFY(AccountingPosting(f.dm).post({}).isEmpty());
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bu000")), 0);
        execSql(f.acc(), QStringLiteral("insert into di000 (Extra) values (1)"));
        QCOMPARE(AccountingPosting(f.dm).standInLogCount(), logBefore + 1); // the triggers are on again
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestAccounting)
#include "tst_accounting.moc"
