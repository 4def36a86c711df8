/*
 * Exercises AccountingPosting, which turns orders fetched from the shop into bills, customers and
 * accounts in a separate accounting database. Each test fills the fixture's shop server with
 * orders, calls integrate to build the accounting database and switch the integration on, calls
 * retrieve, and only then posts. Results are read back with plain SQL through acc().
 * standInLogCount is compared before and after a posting, and again after one manual insert, to
 * show whether the database's triggers stayed silent during a post and whether they are on
 * afterwards.
 */
#include "accounting/accountingposting.h"
#include "accounting/standin.h"
#include "common/error.h"
#include "orders/orderretrieval.h"
#include "support/shopfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

// Builds a processing order at a fixed timestamp whose billing phone is set to phone. The phone
// decides which customer the posting reuses. The total, a text figure defaulting to "63.00",
// becomes the bill's Total, the 63 seen in billFigures.
QJsonObject waiting(qint64 id, const QString& phone, const QJsonArray& items,
                    const QString& total = QStringLiteral("63.00")) {
    QJsonObject o = order(id, QStringLiteral("processing"), QStringLiteral("2024-03-05T17:42:09"), QString(), items);
    o["total"] = total;
    // The billing object is copied out, changed and stored back, since toObject returns a copy and
    // editing that copy alone would leave the order unchanged.
    QJsonObject b = o["billing"].toObject();
    b["phone"] = phone;
    o["billing"] = b;
    return o;
}

// Two lamps at 26.25 each, line total 52.50, SKU LAMP. With the 5 % own tax of ownTaxOfFivePercent
// the bill shows price 25, as 26.25 / 1.05 = 25.
QJsonArray lamp() { return {lineItem("Lamp", 26.25, "52.50", 2, "LAMP")}; }

// A waiting order with a coupon (discount and its tax) and fee lines, each "total" a figure.
QJsonObject withDiscountAndFees(QJsonObject o, const QString& discount, const QString& discountTax,
                                const QStringList& fees) {
    o["discount_total"] = discount;
    o["discount_tax"] = discountTax;
    QJsonArray lines;
    // An empty fees list still writes an empty fee_lines array. Every fee carries zero tax, so its
    // whole total reaches the bill: as an extra, or as a discount when negative.
    for (const QString& fee : fees)
        lines.append(QJsonObject{{"name", "Fee"}, {"total", fee}, {"total_tax", "0.00"}});
    o["fee_lines"] = lines;
    return o;
}

// A GUID as either engine hands it back, in one form: "{ABC-...}" and "abc-..." compare equal.
QString guidText(const QVariant& v) {
    // The removes and toLower act on the copy returned by toString, so the QVariant itself is left
    // as it was.
    return v.toString().remove(QLatin1Char('{')).remove(QLatin1Char('}')).toLower();
}

// The shop's waiting orders retrieved, with the integration on against a fresh stand-in.
struct Fixture : ShopFixture {
    // Server engines get a separate database named after the shop's database with a suffix; file
    // engines use a local file.
    QString accounting = TestEngine::isServer() ? serverDatabase + QStringLiteral("_amn") : QStringLiteral("amn.db");
    ~Fixture() {
        // Connections are closed before the server database is dropped, so no open handle held by
        // dm is left on it.
        dm.closeConnections();
        if (TestEngine::isServer())
            TestEngine::dropDatabase(accounting);
    }

    // Must run after the orders are put and before retrieve. It creates the accounting database
    // with one material per SKU, saves the integration settings and reopens the data module
    // through openAtStartup. ownAccounts sets cbUnique, which chooses between a customer account
    // per buyer and cash bills.
    void integrate(bool ownAccounts, const QStringList& materials = {"LAMP", "MUG"}) {
        QList<QPair<QString, QString>> m;
        // Each SKU is paired with its lower-cased form, e.g. LAMP with lamp. With the default
        // materials any other SKU has no material, which materialChecks relies on.
        for (const QString& sku : materials)
            m.append({sku, sku.toLower()});
        ConnectionParams p = engineParams();
        createAccountingStandIn(dm, p, accounting, m);
        p.database = accounting;
        p.cbIsIntegrated = 1;
        p.cbUnique = ownAccounts ? 1 : 0;
        // Customer accounts are created under the child account 131, with the final account taken
        // from 13, as everyGuidTheBillNames checks.
        p.customerAccount = QStringLiteral("13");
        p.customerChildAccount = QStringLiteral("131");
        dm.saveConnectionParams(p);
        // Connections are closed after saving and reopened only by openAtStartup once
        // testConnection has passed. A failing test stops the whole run with qFatal.
        dm.closeConnections();
        if (!testConnection(dm, p, true, [](NoticeKind, const QString& t) { qWarning("%s", qPrintable(t)); }).succeeded)
            qFatal("integration set-up failed");
        dm.openAtStartup();
    }
    // A single retrieval pass over the orders on the shop server; the posting works from what this
    // pass stored.
    void retrieve() { OrderRetrieval(dm, access(), QString()).run(); }
    QSqlDatabase acc() { return dm.accounting(); }
    // The first column of the first row, read as an int; used for counts.
    int accCount(const QString& sql) { return scalar(acc(), sql).toInt(); }
    // The rows of a query, each as its values joined by blanks (numbers in their shortest form).
    QStringList accRows(const QString& sql) {
        QStringList rows;
        QSqlQuery q = execSql(acc(), sql);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // Doubles use 15 significant digits, so 25.0 reads "25" and 1234567.89 stays
                // whole, where the default six digits would give "1.23457e+06".
                values << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                           : v.toString());
            }
            rows << values.join(QLatin1Char(' '));
        }
        return rows;
    }
    // Items at their prices, shipping taxed as items are: 5 %.
    void ownTaxOfFivePercent() {
        // Both settings go into the shop database and readSettings reloads them. This must run
        // before retrieve, so the retrieval stores prices net of tax and a tax ratio of 5.
        execSql(db(), QStringLiteral("update set000 set val='yes' where element='Program_Will_Process_Tax'"));
        execSql(db(),
                QStringLiteral(
                    "insert into taxes000 (TaxeName, Rate, compound, shipping) values ('VAT', 5, 0, 1)"));
        dm.readSettings();
    }
};

} // namespace

// Every slot builds its own Fixture, so each test starts from a newly created accounting database,
// which the destructor drops on server engines.
class TestAccounting : public QObject {
    Q_OBJECT

private slots:
    // Rows give how many extra items lack a material: 11 still get the full list, 12 get the short
    // message.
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
        // The extra items have SKUs X0, X1 and so on, none of which integrate creates, so each one
        // counts as missing.
        for (int i = 0; i < missing; ++i)
            items.append(lineItem(QStringLiteral("Thing %1").arg(i), 1, "1.00", 1, QStringLiteral("X%1").arg(i)));
        f.server().putOrder(waiting(1, "0501", items));
        f.integrate(true);
        f.retrieve();
        // materialProblem yields nothing when every SKU has a material, and the message text
        // otherwise.
        const auto problem = AccountingPosting(f.dm).materialProblem();
        if (missing == 0) {
            QVERIFY(!problem);
        } else if (missing == 12) {
            QCOMPARE(*problem, QStringLiteral("Too Many prodcuts do not have SKU"));
        } else {
            // The list runs from X0 Thing 0 to X10 Thing 10, each entry ending in two carriage
            // returns.
            QVERIFY(problem->startsWith(QStringLiteral("The following products do not have  SKU in\rAl-Ameen Accounting system:\r\rX0 Thing 0 in order No 1\r\r")));
            QVERIFY(problem->endsWith(QStringLiteral("X10 Thing 10 in order No 1\r\rPlease add  SKU for these products  and\rthen update the list of orders again")));
        }
    }

    void storeSkuWarning() {
        Fixture f;
        // An empty SKU is reported from the shop's side, naming the item and its order.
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
        // Orders 11 and 12 share phone 0501 and so share one customer, 13 has its own, and 14 has
        // no billing data and is held back for the second post.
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
        // Bill numbers run 1, 2, 3 in the order the ids are given.
        const auto posted = AccountingPosting(f.dm).post({"11", "12", "13"});
        QCOMPARE(posted.size(), 3);
        QCOMPARE(posted[0].billNumber, 1);
        QCOMPARE(posted[2].billNumber, 3);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from cu000")), 2);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from cu000 where Mobile = '0501'")), 1);
        // Codes follow the existing 1311 under 131. Order 11 takes 1312, order 12 reuses its
        // customer yet moves the counter to 1313, and order 13 takes 1314. Account names are the
        // customer's name, two blanks and the phone.
        QCOMPARE(scalar(f.acc(), QStringLiteral("select code from ac000 where name = :n"), {{"n", "Ann Lee  0501"}}).toString(),
                 QStringLiteral("1312"));
        QCOMPARE(scalar(f.acc(), QStringLiteral("select code from ac000 where name = :n"), {{"n", "Ann Lee  0599"}}).toString(),
                 QStringLiteral("1314")); // the counter advanced for order 12 too
        QSqlQuery bill = execSql(f.acc(), QStringLiteral("select Total, paytype, Notes, cust_name, Date from bu000 where textfld1 = '11'"));
        QVERIFY(bill.next());
        QCOMPARE(bill.value(0).toDouble(), 1234.5); // a grouped amount, read as a number
        // paytype 1 marks a bill on a customer account; the cash case in
        // cashBillsWithoutOwnAccounts has 0.
        QCOMPARE(bill.value(1).toInt(), 1);
        QCOMPARE(bill.value(2).toString(), QStringLiteral("0501 | Springfield |1 Main St Apt 2 |"));
        QCOMPARE(bill.value(3).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(DataModule::filterDateText(bill.value(4)), QStringLiteral("2024-03-05 17:42:09"));
        // finish releases the open query before further statements run on the same connection.
        bill.finish();
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bi000")), 3);
        QCOMPARE(f.accRows(QStringLiteral("select qty, price from bi000 where [order] = '12'")),
                 QStringList{"2 5"}); // quantity 2, price 5
        // Every line found its material, since all SKUs used here were created by integrate.
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bi000 where MatGuid is null")), 0);
        QCOMPARE(scalar(f.acc(), QStringLiteral("select Extra from di000 d join bu000 b on d.ParentGuid = b.guid "
                                                "where b.textfld1 = '13'")).toDouble(), 10.0);
        // The triggers did not see the posting, and are on again.
        QCOMPARE(AccountingPosting(f.dm).standInLogCount(), logBefore);
        // The manual insert raises the log by one, so the triggers that stayed silent during post
        // are on again.
        execSql(f.acc(), QStringLiteral("insert into cu000 (number) values (99)"));
        QCOMPARE(AccountingPosting(f.dm).standInLogCount(), logBefore + 1);

        // Posted again: no second bill. The order without billing data gets the order's own date.
        const auto again = AccountingPosting(f.dm).post({"11", "14"});
        // Bill number 0 shows that order 11 was skipped because it already has a bill.
        QCOMPARE(again[0].billNumber, 0);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bu000 where textfld1 = '11'")), 1);
        QCOMPARE(DataModule::filterDateText(scalar(f.acc(), QStringLiteral("select Date from bu000 where textfld1 = '14'"))),
                 QStringLiteral("2024-03-05 17:42:09"));
    }

    // A new customer's account code follows the numerically highest code under the parent account (the
    // stand-in has 1311), whatever order the accounting database returns the codes in: never a code taken.
    void newAccountCodeFollowsTheHighestCode_data() {
        QTest::addColumn<QStringList>("codes"); // added under 131 in this order
        QTest::addColumn<QString>("expected");
        QTest::newRow("a lower code added last") << QStringList{"1313", "1312"} << "1314";
        // Numerically 13110 is the highest code, so the next is 13111. Comparing as text would
        // pick 1319 and give 13110, a code already taken.
        QTest::newRow("longer codes, highest added first") << QStringList{"13110", "1319", "1312"} << "13111";
    }
    void newAccountCodeFollowsTheHighestCode() {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        Fixture f;
        f.server().putOrder(waiting(71, "0501", lamp()));
        f.integrate(true);
        f.retrieve();
        // Each code is inserted as a child of account 131 by selecting that account's guid as its
        // parentguid.
        for (const QString& code : codes)
            execSql(f.acc(),
                    QStringLiteral("insert into ac000 (guid, code, name, parentguid) "
                                   "select :g, :c, :n, guid from ac000 where code = '131'"),
                    {{"g", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                     {"c", code},
                     {"n", "Earlier customer"}});
        AccountingPosting(f.dm).post({"71"});
        QCOMPARE(
            scalar(f.acc(), QStringLiteral("select code from ac000 where name = 'Ann Lee  0501'")).toString(),
            expected);
        // The new code exists exactly once, so it did not collide with any inserted code.
        QCOMPARE(
            scalar(f.acc(), QStringLiteral("select count(*) from ac000 where code = :c"), {{"c", expected}})
                .toInt(),
            1);
    }

    void cashBillsWithoutOwnAccounts() {
        Fixture f;
        f.server().putOrder(waiting(21, "0501", lamp()));
        // Without own accounts no customer row is created. The bill is a cash bill (paytype 0),
        // and its account is the bill type's default cash account.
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
            // Orders are posted in the given order, so 31 is done before 32 fails and 33 is never
            // reached.
            AccountingPosting(f.dm).post({"31", "32", "33"});
            QFAIL("the posting should fail");
        } catch (const Error& e) {
            // The message names the order once, at its start, followed by the reason the bad
            // quantity gives.
            QVERIFY2(e.message().startsWith(QStringLiteral("Order 32: ")), qPrintable(e.message()));
            QVERIFY2(e.message().count(QStringLiteral("Order 32")) == 1,
                     qPrintable(e.message())); // said once
            QVERIFY2(e.message().contains(QStringLiteral("\"two\" is not an amount")),
                     qPrintable(e.message()));
        }
        // Only order 31's bill and customer remain. Nothing of 32 (no account ending in 0502) or
        // of 33 is written.
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bu000")), 1);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from cu000")), 1);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from ac000 where name like '%0502'")), 0);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bu000 where textfld1 = '33'")), 0);
        // Even after the exception the triggers are on: one insert adds one log entry.
        execSql(f.acc(), QStringLiteral("insert into bu000 (Number) values (99)"));
        QCOMPARE(AccountingPosting(f.dm).standInLogCount(), logBefore + 1);
    }

    // Every GUID a bill, its lines and extras and a new customer's account are written with, each checked
    // against the row it must name: a returning customer's bill names that customer and their account.
    void everyGuidTheBillNames() {
        Fixture f;
        // Order 41 brings a fee of 7.50 and no discount. Order 42 has the same phone, so it must
        // reuse 41's customer, and it carries a discount of 9.00 with tax 1.79.
        f.server().putOrder(withDiscountAndFees(waiting(41, "0501", lamp()), "0.00", "0.00", {"7.50"}));
        f.server().putOrder(withDiscountAndFees(waiting(42, "0501", {lineItem("Mug", 2, "10.00", 5, "MUG")}),
                                                "9.00", "1.79", {}));
        f.integrate(true);
        f.retrieve();
        AccountingPosting(f.dm).post({"41", "42"});
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from cu000")), 1);
        const QString bill = QStringLiteral("select guid from bu000 where textfld1 = '%1'");
        const QString bt = QStringLiteral("select %1 from BT000");
        // Each check pairs a label with the query for the GUID that was written and the query for
        // the row it must name.
        struct Check {
            const char* what;
            QString actual, expected;
        };
        const QList<Check> checks{
            {"new account's parent", "select parentguid from ac000 where name = 'Ann Lee  0501'",
             "select guid from ac000 where code = '131'"},
            {"new account's final account", "select finalguid from ac000 where name = 'Ann Lee  0501'",
             "select finalguid from ac000 where code = '13'"},
            {"customer's account", "select accountguid from cu000",
             "select guid from ac000 where name = 'Ann Lee  0501'"},
            {"first bill's customer", "select CustGUID from bu000 where textfld1 = '41'",
             "select guid from cu000"},
            {"first bill's account", "select CustAccGUID from bu000 where textfld1 = '41'",
             "select accountguid from cu000"},
            {"returning customer's bill: customer", "select CustGUID from bu000 where textfld1 = '42'",
             "select guid from cu000 where Mobile = '0501'"},
            {"returning customer's bill: account", "select CustAccGUID from bu000 where textfld1 = '42'",
             "select accountguid from cu000 where Mobile = '0501'"},
            {"bill type", "select TypeGUID from bu000 where textfld1 = '42'", bt.arg("guid")},
            {"bill currency", "select CurrencyGUID from bu000 where textfld1 = '42'",
             bt.arg("DefCurrencyGUID")},
            {"bill store", "select StoreGUID from bu000 where textfld1 = '42'", bt.arg("DefStoreGUID")},
            {"bill user", "select UserGuid from bu000 where textfld1 = '42'", "select GUID from us000"},
            {"line's bill", "select parentGuid from bi000 where [order] = '42'", bill.arg("42")},
            {"line's material", "select MatGuid from bi000 where [order] = '42'",
             "select guid from mt000 where Code = 'MUG'"},
            {"line's store", "select storeguid from bi000 where [order] = '42'", bt.arg("DefStoreGUID")},
            {"line's currency", "select CurrencyGUID from bi000 where [order] = '42'",
             bt.arg("DefCurrencyGUID")},
            {"shipping's account",
             "select AccountGuid from di000 where Extra = 10 and ParentGuid = (" + bill.arg("41") + ")",
             bt.arg("DefExtraAccGUID")},
            {"fee's account", "select AccountGuid from di000 where Extra = 7.5", bt.arg("DefExtraAccGUID")},
            {"discount's account", "select AccountGuid from di000 where Discount > 0",
             bt.arg("DefDiscAccGUID")},
            {"discount's bill", "select ParentGuid from di000 where Discount > 0", bill.arg("42")},
            {"extra's currency", "select CurrencyGUID from di000 where Extra = 7.5",
             bt.arg("DefCurrencyGUID")},
        };
        for (const Check& c : checks) {
            const QString expected = guidText(scalar(f.acc(), c.expected));
            const QString actual = guidText(scalar(f.acc(), c.actual));
            // A GUID is 36 characters once normalised, so an expected query that finds nothing
            // fails here instead of matching an equally empty actual.
            QVERIFY2(expected.size() == 36, c.what);
            QVERIFY2(actual == expected,
                     qPrintable(
                         QStringLiteral("%1: %2, expected %3").arg(QLatin1String(c.what), actual, expected)));
        }
    }

    // Every figure of the order on its bill: items at quantity and price (net of the 5 % tax), shipping and
    // fees as extras, the discount (with its tax) as a discount row, and a negative fee as a discount too.
    // Without a Discount column the bills are made as before and the closing message names the orders that
    // lost a figure.
    void billFigures_data() {
        QTest::addColumn<bool>("discountColumn");
        QTest::addColumn<QStringList>("extras"); // order, account, extra, discount
        QTest::addColumn<QString>("closing");
        const QString success = QStringLiteral("Accounting System Successfully updated ");
        // With the column, order 51's discount 10.28 and its tax 0.51 make one discount row of
        // 10.79, and its 7.50 fee is an extra beside shipping of 28.75. Order 52's fee of -5.00
        // becomes a discount of 5. Rows sort by order, then Discount, then Extra.
        QTest::newRow("extras with a discount column")
            << true << QStringList{"51 extra 7.5 0",   "51 extra 28.75 0", "51 discount 0 10.79",
                                   "52 extra 28.75 0", "52 discount 0 5",  "53 extra 28.75 0"}
            << success;
        // Without the column only shipping reaches the bills. The closing text names 51 and 52,
        // the orders with a discount or fee; 53 had neither.
        QTest::newRow("extras without one")
            << false << QStringList{"51 extra 28.75", "52 extra 28.75", "53 extra 28.75"}
            << success + QStringLiteral(
                             "\r\rThe accounting system's bills have no discount column, so the discount "
                             "and fees of these orders are not on their bills: 51, 52");
    }
    void billFigures() {
        QFETCH(bool, discountColumn);
        Fixture f;
        QJsonArray items{lineItem("Lamp", 26.25, "52.50", 2, "LAMP"),
                         lineItem("Mug", 2.1, "10.50", 5, "MUG")};
        // Lamp 26.25 and mug 2.10, less 5 %, give prices 25 and 2. The total 1234567.89 checks
        // that a large figure comes through unrounded.
        QJsonObject big =
            withDiscountAndFees(waiting(51, "0501", items, "1234567.89"), "10.28", "0.51", {"7.50"});
        big["shipping_total"] = "28.75";
        f.server().putOrder(big);
        QJsonObject negativeFee = withDiscountAndFees(waiting(52, "0502", lamp()), "0.00", "0.00", {"-5.00"});
        negativeFee["shipping_total"] = "28.75";
        f.server().putOrder(negativeFee);
        QJsonObject plain = waiting(53, "0503", lamp());
        plain["shipping_total"] = "28.75";
        f.server().putOrder(plain);
        f.integrate(true);
        f.ownTaxOfFivePercent();
        f.retrieve();
        // The column is dropped after retrieval and just before posting, so only the posting meets
        // the missing column.
        if (!discountColumn)
            execSql(f.acc(), QStringLiteral("alter table di000 drop column Discount"));
        const auto posted = AccountingPosting(f.dm).post({"51", "52", "53"});
        // QTEST compares against the closing column of the current data row.
        QTEST(AccountingPosting::closingText(posted), "closing");

        QCOMPARE(f.accRows(QStringLiteral("select textfld1, Total from bu000 order by textfld1")),
                 (QStringList{"51 1234567.89", "52 63", "53 63"}));
        // Quantity and price each in its column, the tax ratio as the retrieval stored it.
        QCOMPARE(f.accRows(QStringLiteral("select b.[order], m.Code, b.qty, b.price, b.vatratio from bi000 b "
                                          "join mt000 m on b.MatGuid = m.guid order by b.[order], m.Code")),
                 (QStringList{"51 LAMP 2 25 5", "51 MUG 5 2 5", "52 LAMP 2 25 5", "53 LAMP 2 25 5"}));
        // Labels each di000 row by which of the bill type's default accounts it names, so rows
        // compare as text without spelling out GUIDs.
        const QString account =
            QStringLiteral("case when d.AccountGuid = t.DefExtraAccGUID then 'extra' "
                           "when d.AccountGuid = t.DefDiscAccGUID then 'discount' else 'other' end");
        QTEST(
            f.accRows(
                discountColumn
                    ? QStringLiteral(
                          "select b.textfld1, %1, d.Extra, d.Discount from di000 d join bu000 b on "
                          "d.ParentGuid = b.guid cross join BT000 t order by b.textfld1, d.Discount, d.Extra")
                          .arg(account)
                    : QStringLiteral("select b.textfld1, %1, d.Extra from di000 d join bu000 b on "
                                     "d.ParentGuid = b.guid cross join BT000 t order by b.textfld1, d.Extra")
                          .arg(account)),
            "extras");
    }

    // Orders without billing data share the empty phone text: one customer and one account, named after it.
    void ordersWithoutBillingShareOneCustomer() {
        Fixture f;
        for (qint64 id : {61, 62}) {
            QJsonObject o = waiting(id, "0501", lamp());
            // Both orders lose their billing data, leaving an empty name and an empty phone.
            o.remove("billing");
            f.server().putOrder(o);
        }
        f.integrate(true);
        f.retrieve();
        AccountingPosting(f.dm).post({"61", "62"});
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from cu000")), 1);
        // The customer's name is two blanks, the empty name and empty phone joined as in other
        // account names. Both bills name this one customer and its account.
        QCOMPARE(f.accCount(
                     QStringLiteral("select count(*) from cu000 where Mobile = '' and customername = '  '")),
                 1);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from ac000 where name = '  '")), 1);
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bu000 b join cu000 c on b.CustGUID = c.guid "
                                           "and b.CustAccGUID = c.accountguid")),
                 2);
    }

    // No orders are put. An empty list posts nothing and returns an empty result.
    void nothingChecked() {
        Fixture f;
        f.integrate(true);
        f.retrieve();
        const int logBefore = AccountingPosting(f.dm).standInLogCount();
        QVERIFY(AccountingPosting(f.dm).post({}).isEmpty());
        QCOMPARE(f.accCount(QStringLiteral("select count(*) from bu000")), 0);
        // An insert after the empty post still raises the log, so even a post with nothing to do
        // leaves the triggers on.
        execSql(f.acc(), QStringLiteral("insert into di000 (Extra) values (1)"));
        QCOMPARE(AccountingPosting(f.dm).standInLogCount(), logBefore + 1); // the triggers are on again
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestAccounting)
#include "tst_accounting.moc"
