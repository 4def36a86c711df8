#include "common/error.h"
#include "db/databaselock.h"
#include "store/ordersync.h"
#include "store/productsync.h"
#include "store/requestwindow.h"
#include "store/resumepoint.h"
#include "support/shopfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace quillerby;
using namespace quillerby::testing;

namespace {
const QString kOrders = QStringLiteral("/wp-json/wc/v3/orders");
const QString kProducts = QStringLiteral("/wp-json/wc/v3/products");

QString day(int n) { return QDate(2024, 1, 1).addDays(n).toString(Qt::ISODate) + QStringLiteral("T10:00:00"); }

// The indexes on the order history, by name.
QStringList historyIndexes(const QSqlDatabase& db) {
    const QString sql =
        TestEngine::isServer()
            ? QStringLiteral("select name from sys.indexes where name is not null and object_id in "
                             "(object_id('Orders000'), object_id('orderitems')) order by name")
            : QStringLiteral("select name from sqlite_master where type = 'index' and "
                             "tbl_name in ('Orders000', 'orderitems') order by name");
    QSqlQuery q = execSql(db, sql);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList queryNames(const demo::RecordedRequest& r) {
    QStringList names;
    for (const auto& p : r.query)
        if (!p.first.startsWith(QLatin1String("oauth_")))
            names << p.first;
    return names;
}

QJsonObject product(qint64 id, const QString& modified, const QJsonValue& stock = QJsonValue::Null,
                    const QJsonArray& categories = {}) {
    return QJsonObject{{"id", id},
                       {"name", QStringLiteral("Product %1").arg(id)},
                       {"slug", QStringLiteral("product-%1").arg(id)},
                       {"permalink", QStringLiteral("https://shop.example/p/%1").arg(id)},
                       {"date_created", "2023-01-01T09:00:00"},
                       {"date_created_gmt", "2023-01-01T06:00:00"},
                       {"date_modified", modified},
                       {"date_modified_gmt", modified},
                       {"type", "simple"},
                       {"status", "publish"},
                       {"featured", id % 2 == 0},
                       {"catalog_visibility", "visible"},
                       {"description", "<p>Nice</p>"},
                       {"short_description", ""},
                       {"sku", QStringLiteral("P-%1").arg(id)},
                       {"price", "21.99"},
                       {"regular_price", "21.99"},
                       {"sale_price", ""},
                       {"virtual", false},
                       {"tax_status", "taxable"},
                       {"tax_class", ""},
                       {"manage_stock", stock.isDouble()},
                       {"stock_quantity", stock},
                       {"stock_status", "instock"},
                       {"categories", categories}};
}
QString pageOf(const demo::RecordedRequest& r) {
    return r.hasQuery(QStringLiteral("page")) ? r.queryValue(QStringLiteral("page")) : QStringLiteral("1");
}

// The page numbers of GET requests, in the order the shop took them.
QList<int> pagesAsked(const QList<demo::RecordedRequest>& gets) {
    QList<int> pages;
    for (const auto& r : gets)
        pages << pageOf(r).toInt();
    return pages;
}

int mostAtOnce(const QList<demo::RecordedRequest>& requests) {
    int most = 0;
    for (const auto& r : requests)
        most = std::max(most, r.concurrent);
    return most;
}
} // namespace

class TestSync : public QObject {
    Q_OBJECT

private slots:
    void firstSyncPagesAndSkipsProcessing() {
        ShopFixture f;
        for (int i = 0; i < 61; ++i)
            f.server().putOrder(order(1000 + i, QStringLiteral("completed"), day(i)));
        f.server().putOrder(order(2000, QStringLiteral("processing"), day(70)));
        int maximum = -1, steps = 0;
        SyncProgress progress;
        progress.setMaximum = [&](int n) { maximum = n; };
        progress.step = [&] { ++steps; };
        const QStringList indexes = historyIndexes(f.db());
        const OrderSyncResult r = OrderSync(f.dm, f.access()).run(progress);
        QCOMPARE(historyIndexes(f.db()), indexes);

        QCOMPARE(r.added, 61);
        QCOMPARE(maximum, 62);
        QCOMPARE(steps, 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000")), 61);
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000 where Order_id='2000'")), 0);
        // One request for the headers, then pages 1 and 2, each with the same page size and no start point.
        const auto gets = f.gets(kOrders);
        QCOMPARE(gets.size(), 3);
        QCOMPARE(queryNames(gets[0]), (QStringList{"per_page", "page"}));
        QCOMPARE(gets[0].queryValue("per_page"), QStringLiteral("60"));
        // Pages 1 and 2 are asked for at once: either may reach the shop first.
        QStringList pages{gets[1].queryValue("page"), gets[2].queryValue("page")};
        pages.sort();
        QCOMPARE(pages, (QStringList{"1", "2"}));
        QCOMPARE(gets[0].header("User-Agent"),
                 QByteArray("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:47.0) Gecko/20100101 Firefox/47.0"));
        // The month-totals view now exists with the year's pair of columns.
        QCOMPARE(TestEngine::columns(f.db(), QStringLiteral("OrderTotalsByMonthYear1")).count(), 4);
    }

    void orderRowsAsTheShopSentThem() {
        ShopFixture f;
        QJsonObject full = order(727, QStringLiteral("completed"), QStringLiteral("2024-03-05T17:42:09"), QString(),
                                 QJsonArray{lineItem("Big lamp", 1234.5, "1234.5", 1, "LAMP", "https://img/lamp.jpg"),
                                            lineItem("No image", 18.5, "37.00", 2, "")});
        full["total"] = "1271.50";
        full["currency"] = "SAR";
        full["customer_user_agent"] = "Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)";
        QJsonObject billing = full["billing"].toObject();
        billing["delivery_date"] = "2024-03-09";
        full["billing"] = billing;
        f.server().putOrder(full);
        QJsonObject anonymous = order(728, QStringLiteral("cancelled"), QStringLiteral("2024-03-04T08:00:00"));
        QJsonObject noName = anonymous["billing"].toObject();
        noName.remove("first_name");
        noName["delivery_date"] = "2024-03-10";
        anonymous["billing"] = noName;
        anonymous.remove("line_items");
        anonymous["customer_user_agent"] = "";
        f.server().putOrder(anonymous);

        OrderSync(f.dm, f.access()).run({});
        QSqlQuery q = execSql(f.db(), QStringLiteral(
            "select Order_id, Status, Post_date, Order_total, Order_shipping, Customer_user_agent, _billing_first_name, "
            "_billing_city, _billing_address_1, Mobile, Billing_email, Delivery_date, Country, Currency "
            "from Orders000 order by Order_id"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("727"));
        QCOMPARE(DataModule::filterDateText(q.value(2)), QStringLiteral("2024-03-05 17:42:09")); // shop time, unchanged
        QCOMPARE(q.value(3).toString(), QStringLiteral("1271.50"));             // the shop's text
        QCOMPARE(q.value(4).toString(), QStringLiteral("10.00"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("iPhone"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("IL")); // the state goes to the city column
        QCOMPARE(q.value(8).toString(), QStringLiteral("1 Main St Apt 2"));
        QCOMPARE(q.value(9).toString(), QStringLiteral("0500000001"));
        QCOMPARE(q.value(10).toString(), QStringLiteral("ann@example.com"));
        QCOMPARE(q.value(11).toString(), QStringLiteral("2024-03-09"));
        QCOMPARE(q.value(12).toString(), QStringLiteral("US"));
        QCOMPARE(q.value(13).toString(), QStringLiteral("SAR"));
        QVERIFY(q.next());
        QCOMPARE(q.value(5).toString(), QStringLiteral("Unknown"));
        for (int c = 6; c <= 12; ++c)
            QVERIFY2(q.value(c).isNull(), qPrintable(q.record().fieldName(c)));
        q.finish();

        QSqlQuery items = execSql(f.db(), QStringLiteral(
            "select order_id, qty, line_total, price, sku, item_name, src, post_date from orderitems "
            "order by order_id, item_name"));
        QVERIFY(items.next());
        QCOMPARE(items.value(2).toString(), QStringLiteral("1,234.50"));
        QCOMPARE(items.value(3).toString(), QStringLiteral("1,234.50"));
        QCOMPARE(items.value(6).toString(), QStringLiteral("https://img/lamp.jpg"));
        QCOMPARE(DataModule::filterDateText(items.value(7)), QStringLiteral("2024-03-05 17:42:09"));
        QVERIFY(items.next());
        QCOMPARE(items.value(1).toString(), QStringLiteral("2"));
        QCOMPARE(items.value(3).toString(), QStringLiteral("18.50")); // a JSON number, formatted
        QCOMPARE(items.value(6).toString(), QStringLiteral("NA"));
        QVERIFY(!items.next());
        items.finish();
        // The shop's empty texts stay empty texts; only what the shop did not send is NULL.
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000 where Customer_note = ''")), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems where sku = ''")), 1);
        // Grouped amounts still sum right.
        QCOMPARE(scalar(f.db(), QStringLiteral("select sum(%1(line_total)) from orderitems").arg(TestEngine::fn("qv_amount"))).toDouble(), 1271.5);
    }

    // A JSON null in an order is stored as the empty text, never as "null".
    void nullTextsAreStoredEmpty() {
        ShopFixture f;
        QJsonObject o = order(730, QStringLiteral("completed"), QStringLiteral("2024-03-05T17:42:09"));
        o["customer_note"] = QJsonValue::Null;
        QJsonObject billing = o["billing"].toObject();
        for (const char* member : {"delivery_date", "state", "phone"})
            billing[member] = QJsonValue::Null;
        o["billing"] = billing;
        QJsonObject item = o["line_items"].toArray()[0].toObject();
        item["sku"] = QJsonValue::Null;
        o["line_items"] = QJsonArray{item};
        f.server().putOrder(o);
        OrderSync(f.dm, f.access()).run({});
        QSqlQuery q = execSql(f.db(), QStringLiteral("select Customer_note, Delivery_date, _billing_city, Mobile "
                                                     "from Orders000 where Order_id = '730'"));
        QVERIFY(q.next());
        for (int c = 0; c < 4; ++c) {
            QVERIFY2(!q.value(c).isNull(), qPrintable(q.record().fieldName(c)));
            QCOMPARE(q.value(c).toString(), QString());
        }
        q.finish();
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems where sku = ''")), 1);
    }

    void laterRunsStartAfterTheNewestOrderAndFollowStatuses() {
        ShopFixture f;
        f.server().putOrder(order(10, QStringLiteral("completed"), QStringLiteral("2024-03-01T09:00:00")));
        f.server().putOrder(order(11, QStringLiteral("completed"), QStringLiteral("2024-03-02T09:00:00")));
        f.server().putOrder(order(12, QStringLiteral("completed"), QStringLiteral("2024-03-05T17:42:09")));
        OrderSync(f.dm, f.access()).run({});
        f.server().clearRequests();

        const OrderSyncResult same = OrderSync(f.dm, f.access()).run({});
        QVERIFY(same.upToDate);
        auto gets = f.gets(kOrders);
        QCOMPARE(gets.size(), 1);
        QCOMPARE(queryNames(gets[0]), (QStringList{"per_page", "modified_after", "page"}));
        QCOMPARE(gets[0].queryValue("modified_after"), QStringLiteral("2024-03-05 17:42:10"));

        // 10 was cancelled, 11 went back to processing, 13 is new.
        f.server().putOrder(order(10, QStringLiteral("cancelled"), QStringLiteral("2024-03-01T09:00:00"),
                                  QStringLiteral("2024-03-07T10:00:00")));
        f.server().putOrder(order(11, QStringLiteral("processing"), QStringLiteral("2024-03-02T09:00:00"),
                                  QStringLiteral("2024-03-07T11:00:00")));
        f.server().putOrder(order(13, QStringLiteral("failed"), QStringLiteral("2024-03-06T09:00:00")));
        f.server().putOrder(order(14, QStringLiteral("completed"), QStringLiteral("2025-01-02T09:00:00")));
        QCOMPARE(TestEngine::columns(f.db(), QStringLiteral("OrderTotalsByMonthYear1")).count(), 4);
        const OrderSyncResult r = OrderSync(f.dm, f.access()).run({});
        QCOMPARE(r.added, 2);
        // A new year of completed orders gets its pair of columns in the month-totals view.
        QCOMPARE(TestEngine::columns(f.db(), QStringLiteral("OrderTotalsByMonthYear1")).count(), 6);
        QCOMPARE(r.statusChanges, 2);
        QCOMPARE(r.removed, 1);
        QCOMPARE(scalar(f.db(), QStringLiteral("select Status from Orders000 where Order_id='10'")).toString(),
                 QStringLiteral("cancelled"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000 where Order_id='11'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems where order_id='11'")), 1); // items stay
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems")), 5);

        // Then 11 is completed (on-hold, processing, completed is how most orders go): it is back in the history
        // with the items the shop has now, once.
        f.server().putOrder(order(11, QStringLiteral("completed"), QStringLiteral("2024-03-02T09:00:00"),
                                  QStringLiteral("2025-01-03T10:00:00"),
                                  QJsonArray{lineItem("Woo Single", 18.5, "18.50"),
                                             lineItem("Gift wrap", 5, "5.00", 1, QStringLiteral("WRAP"))}));
        QCOMPARE(OrderSync(f.dm, f.access()).run({}).added, 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000 where Order_id='11'")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems where order_id='11'")), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems")), 6);
    }

    void resumePointTakesTheEarlierStart_data() {
        QTest::addColumn<QString>("noted"); // null: no interrupted run
        QTest::addColumn<QString>("computed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no note") << QString() << "2024-03-05 17:42:10" << "2024-03-05 17:42:10";
        QTest::newRow("interrupted first run") << "" << "2024-03-05 17:42:10" << "";
        QTest::newRow("note earlier") << "2024-01-01 00:00:01" << "2024-03-05 17:42:10" << "2024-01-01 00:00:01";
        QTest::newRow("note later") << "2024-06-01 00:00:01" << "2024-03-05 17:42:10" << "2024-03-05 17:42:10";
        QTest::newRow("nothing stored yet") << "2024-01-01 00:00:01" << "" << "";
    }
    void resumePointTakesTheEarlierStart() {
        QFETCH(QString, noted);
        QFETCH(QString, computed);
        TestHome home;
        QVERIFY(home.setUp());
        ResumePoint resume(home.dm.local(), home.dm.catalogue(), QStringLiteral("orders"));
        if (!noted.isNull())
            resume.begin(noted);
        QTEST(resume.effectiveStart(computed), "expected");
    }

    // However the run fails, what it stored is complete (every order with its items), and the next run starts
    // where it started and stores everything exactly once.
    void failureMidRunLosesNothingAndRepeatsNothing_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("storedAfterFailure"); // -1: depends on how many pages one transaction holds
        QTest::newRow("the shop fails on page 2") << "http" << 60;
        QTest::newRow("an order on page 2 lacks a member") << "member" << -1;
        QTest::newRow("the database refuses an item on page 2") << "database" << -1;
    }
    void failureMidRunLosesNothingAndRepeatsNothing() {
        QFETCH(QString, failure);
        QFETCH(int, storedAfterFailure);
        ShopFixture f;
        for (int i = 0; i < 130; ++i)
            f.server().putOrder(order(5000 + i, QStringLiteral("completed"), day(i),
                                      QString(), QJsonArray{lineItem("A", 1, "1.00"), lineItem("B", 2, "2.00")}));
        // Newest first: 5129 is the first order of page 1, 5039 the middle of page 2.
        const QJsonObject intact = *f.server().order(5039);
        if (failure == u"http") {
            f.server().setFailure(kOrders + QStringLiteral("@page=2"), 500);
        } else if (failure == u"member") {
            QJsonObject broken = intact;
            broken.remove("currency");
            f.server().putOrder(broken);
        } else {
            // Its first item goes in, the second is refused.
            QJsonObject refused = intact;
            refused["line_items"] =
                QJsonArray{lineItem("A", 1, "1.00"), lineItem("B", 2, "2.00", 1, "REFUSED")};
            f.server().putOrder(refused);
            TestEngine::refuseInserts(f.db(), QStringLiteral("orderitems"), QStringLiteral("refused"),
                                      QStringLiteral("sku"), QStringLiteral("REFUSED"));
        }
        const QStringList indexes = historyIndexes(f.db());
        QVERIFY(!indexes.isEmpty());
        QVERIFY_THROWS_EXCEPTION(Error, OrderSync(f.dm, f.access()).run({}));
        // A first run may build the indexes after the orders are in; a failed one leaves them all there too.
        QCOMPARE(historyIndexes(f.db()), indexes);
        const int stored = f.count(QStringLiteral("select count(*) from Orders000"));
        if (storedAfterFailure >= 0)
            QCOMPARE(stored, storedAfterFailure);
        QVERIFY(stored < 130);
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems")), 2 * stored);

        f.server().clearFailures();
        f.server().putOrder(intact);
        if (failure == u"database")
            execSql(f.db(), QStringLiteral("drop trigger refuse_orderitems"));
        f.server().clearRequests();
        OrderSync(f.dm, f.access()).run({});
        // The next run starts where the interrupted one started, not after the newest stored order.
        QVERIFY(!f.gets(kOrders).first().hasQuery(QStringLiteral("modified_after")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000")), 130);
        QCOMPARE(f.count(QStringLiteral("select count(distinct Order_id) from Orders000")), 130);
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems")), 260);

        QCOMPARE(historyIndexes(f.db()), indexes);

        // Completed, the following run is incremental again.
        f.server().clearRequests();
        QVERIFY(OrderSync(f.dm, f.access()).run({}).upToDate);
        QVERIFY(f.gets(kOrders).first().hasQuery(QStringLiteral("modified_after")));
    }

    // A first run that was cut off before it could make the history's indexes again (a crash, a power cut)
    // left them noted; the next run makes them, even when the shop has nothing new, and the statements that
    // read them give the same answers.
    void indexesLeftDroppedByACutOffRunAreMadeAgain() {
        if (TestEngine::isServer())
            QSKIP("SQL Server keeps its indexes through a synchronisation");
        ShopFixture f;
        for (int i = 0; i < 3; ++i)
            f.server().putOrder(order(700 + i, QStringLiteral("completed"), day(i)));
        OrderSync(f.dm, f.access()).run({});
        const QStringList indexes = historyIndexes(f.db());
        QVERIFY(indexes.contains(QStringLiteral("IX_Orders000_Status_Totals")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from deferredindex000")), 0);

        // What the cut-off run left: the notes written and the indexes dropped, in one transaction.
        inTransaction(f.db(), [&] {
            execSql(f.db(), QStringLiteral("insert into deferredindex000 (name, definition) select name, sql "
                                           "from sqlite_master where type = 'index' and name in "
                                           "('IX_Orders000_Status_Totals', 'IX_orderitems_item')"));
            // A note that is not an index definition (a tampered file) is cleared, not run.
            execSql(f.db(), QStringLiteral("insert into deferredindex000 (name, definition) "
                                           "values ('IX_tampered', 'DROP TABLE Orders000')"));
            // Nor is one an earlier version left for an index set-up no longer makes.
            execSql(f.db(),
                    QStringLiteral("insert into deferredindex000 (name, definition) values "
                                   "('IX_Orders000_Status_Post_date', 'CREATE INDEX "
                                   "IX_Orders000_Status_Post_date ON Orders000 (Status, Post_date)')"));
            execSql(f.db(), QStringLiteral("drop index IX_Orders000_Status_Totals"));
            execSql(f.db(), QStringLiteral("drop index IX_orderitems_item"));
        });
        QVERIFY(OrderSync(f.dm, f.access()).run({}).upToDate);
        QCOMPARE(historyIndexes(f.db()), indexes);
        QCOMPARE(f.count(QStringLiteral("select count(*) from deferredindex000")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000")), 3);
    }

    // When every stored order went back to "processing", nothing is stored but their items; a run then starts
    // as a first one, and an order that comes back still replaces its items instead of adding a second set.
    void itemsOutliveTheirOrderIntoAFirstRun() {
        ShopFixture f;
        f.server().putOrder(order(11, QStringLiteral("completed"), QStringLiteral("2024-03-02T09:00:00")));
        OrderSync(f.dm, f.access()).run({});
        f.server().putOrder(order(11, QStringLiteral("processing"), QStringLiteral("2024-03-02T09:00:00"),
                                  QStringLiteral("2024-03-07T11:00:00")));
        QCOMPARE(OrderSync(f.dm, f.access()).run({}).removed, 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems where order_id='11'")), 1);

        f.server().putOrder(order(11, QStringLiteral("completed"), QStringLiteral("2024-03-02T09:00:00"),
                                  QStringLiteral("2024-03-08T10:00:00"),
                                  QJsonArray{lineItem("Woo Single", 18.5, "18.50"),
                                             lineItem("Gift wrap", 5, "5.00", 1, QStringLiteral("WRAP"))}));
        QCOMPARE(OrderSync(f.dm, f.access()).run({}).added, 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems where order_id='11'")), 2);
    }

    // An order that moves over a page boundary while the shop is paged comes twice, here in the very first
    // run; it is stored once, with the status it came with last.
    void orderComingTwiceInTheFirstRunIsStoredOnce() {
        TestHome home;
        QVERIFY(home.setUp());
        QJsonArray orders;
        for (int i = 0; i < 70; ++i)
            orders.append(order(6000 + i, QStringLiteral("completed"), day(10 + i)));
        orders.append(order(6069, QStringLiteral("cancelled"), day(0))); // the newest order again, on page 2
        QTemporaryDir dir;
        QFile data(dir.filePath(QStringLiteral("shop.json")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(QJsonDocument(QJsonObject{{"orders", orders}}).toJson(QJsonDocument::Compact));
        data.close();
        demo::DemoShopOptions options = ShopFixture::options();
        options.dataFile = data.fileName();
        demo::DemoShopThread shop(options);
        QVERIFY(shop.start());
        const ShopAccess access{shop.baseUrl().toString(), options.key, options.secret, {}};

        const OrderSyncResult r = OrderSync(home.dm, access).run({});
        QCOMPARE(r.added, 70);
        QCOMPARE(r.statusChanges, 1);
        const auto count = [&](const QString& sql) { return scalar(home.dm.local(), sql).toInt(); };
        QCOMPARE(count(QStringLiteral("select count(*) from Orders000")), 70);
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from Orders000 where Order_id = '6069' and Status = 'cancelled'")),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from orderitems")), 70);
    }

    // A shop that asks the program to come back later is asked again; the wait shows in the progress text.
    void busyShopIsAskedAgain() {
        ShopFixture f;
        for (int i = 0; i < 61; ++i)
            f.server().putOrder(order(7000 + i, QStringLiteral("completed"), day(i)));
        f.server().setFailure(kOrders + QStringLiteral("@page=2"), 503, 1);
        QStringList notices;
        SyncProgress progress;
        progress.notice = [&](const QString& text) { notices << text; };
        const OrderSyncResult r = OrderSync(f.dm, f.access()).run(progress);
        QCOMPARE(r.added, 61);
        QCOMPARE(f.gets(kOrders).size(), 4); // the headers, page 1, page 2 twice
        QCOMPARE(notices,
                 (QStringList{QStringLiteral("The shop is busy (503 Service Unavailable); trying again in 1 "
                                             "second (try 2 of 5)."),
                              QString()}));
    }

    // Shop times become the database's date parameter: as the shop wrote them (shop time), or brought to UTC
    // when they carry a zone; anything else is refused.
    void shopTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "yyyy-MM-dd HH:mm:ss[.zzz]"; empty: refused
        QTest::newRow("shop time") << "2024-03-05T17:42:09"
                                   << "2024-03-05 17:42:09";
        QTest::newRow("end of a leap day") << "2024-02-29T23:59:59"
                                           << "2024-02-29 23:59:59";
        QTest::newRow("no such day") << "2023-02-29T10:00:00"
                                     << "";
        QTest::newRow("no such hour") << "2024-03-05T24:00:00"
                                      << "";
        QTest::newRow("no such second") << "2024-03-05T10:00:60"
                                        << "";
        QTest::newRow("blank between date and time") << "2024-03-05 17:42:09"
                                                     << "2024-03-05 17:42:09";
        QTest::newRow("blanks around") << " 2024-03-05T17:42:09 "
                                       << "2024-03-05 17:42:09";
        QTest::newRow("UTC") << "2024-03-05T17:42:09Z"
                             << "2024-03-05 17:42:09";
        QTest::newRow("zone") << "2024-03-05T01:42:09+03:00"
                              << "2024-03-04 22:42:09";
        QTest::newRow("fraction") << "2024-03-05T17:42:09.5"
                                  << "2024-03-05 17:42:09.500";
        QTest::newRow("Arabic-Indic digits")
            << QString::fromUtf8("\u0662\u0660\u0662\u0664-03-05T17:42:09") << "";
        QTest::newRow("letters") << "2024-03-0xT17:42:09"
                                 << "";
    }
    void shopTimes() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TestHome home;
        QVERIFY(home.setUp());
        try {
            const QVariant parameter = home.dm.dateParameter(text, QStringLiteral("date_created"));
            QString written = parameter.toString();
            if (TestEngine::isServer())
                written[10] = u' ';
            QCOMPARE(written, expected);
        } catch (const Error& e) {
            QVERIFY2(expected.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("\"%1\" is not an ISO 8601 date (date_created).").arg(text));
        }
    }

    void malformedPageStopsTheRun() {
        ShopFixture f;
        f.server().putOrder(order(1, QStringLiteral("completed"), day(1)));
        f.server().setMalformed(kOrders);
        QVERIFY_THROWS_EXCEPTION(Error, OrderSync(f.dm, f.access()).run({}));
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000")), 0);
    }

    void deviceClass_data() {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("device");
        QTest::newRow("windows wins over android") << "Windows; Android" << "Windows";
        QTest::newRow("android") << "Mozilla/5.0 (Linux; Android 14)" << "Android";
        QTest::newRow("ipad") << "Mozilla/5.0 (iPad; CPU OS 17_0)" << "iPhone";
        QTest::newRow("mac") << "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)" << "Macintosh";
        QTest::newRow("case matters") << "windows" << "Unknown";
        QTest::newRow("empty") << "" << "Unknown";
    }
    void deviceClass() {
        QFETCH(QString, agent);
        QTEST(OrderSync::deviceClass(agent), "device");
    }

    // How many requests may be in flight: halved by a busy shop, once for the requests that were out together,
    // grown by one after as many successes in a row as the window holds, never beyond the most allowed.
    void requestWindow_data() {
        QTest::addColumn<int>("most");
        QTest::addColumn<QString>("events"); // b<epoch>: a busy answer, s<epoch>: a success
        QTest::addColumn<QString>("limits"); // the window after each event
        QTest::newRow("requests out together halve it once") << 4 << "b0 b0 b0 b0"
                                                            << "2 2 2 2";
        QTest::newRow("down to one, not below") << 4 << "b0 b1 b2 b3"
                                                << "2 1 1 1";
        QTest::newRow("grows back one by one after runs as long as the window")
            << 4 << "b0 s1 s1 s1 s1 s1 s1"
            << "2 2 3 3 3 4 4";
        QTest::newRow("a busy answer ends the run") << 8 << "b0 s1 s1 s1 b1 s2 s2"
                                                    << "4 4 4 4 2 2 3";
        QTest::newRow("answers to requests from before the halving count neither way")
            << 8 << "b0 s0 s0 s0 s0 s0 b0"
            << "4 4 4 4 4 4 4";
        QTest::newRow("never beyond the most") << 4 << "s0 s0 s0 s0 s0"
                                               << "4 4 4 4 4";
        QTest::newRow("one connection stays one") << 1 << "b0 s1 s1 b1"
                                                  << "1 1 1 1";
    }
    void requestWindow() {
        QFETCH(int, most);
        QFETCH(QString, events);
        RequestWindow window(most);
        QStringList limits;
        for (const QString& e : events.split(QLatin1Char(' '))) {
            const int epoch = e.mid(1).toInt();
            if (e.startsWith(QLatin1Char('b')))
                window.busy(epoch);
            else
                window.success(epoch);
            limits << QString::number(window.limit());
        }
        QTEST(limits.join(QLatin1Char(' ')), "limits");
    }

    // Up to `Connections` pages are asked for at once and written in page order: the same rows, in the same
    // order, as one request after the other.
    void pagesInFlightAtOnce_data() {
        QTest::addColumn<int>("connections");
        QTest::newRow("one after the other") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("four") << 4;
    }
    void pagesInFlightAtOnce() {
        QFETCH(int, connections);
        ShopFixture f;
        for (int i = 0; i < 590; ++i) // nine full pages and one of 50
            f.server().putOrder(order(3000 + i, QStringLiteral("completed"), day(i / 4)));
        f.server().setDelay(60);
        ShopAccess access = f.access();
        access.network.connections = connections;
        int pagesDone = 0;
        SyncProgress progress;
        progress.pageDone = [&](int) { ++pagesDone; };
        QCOMPARE(OrderSync(f.dm, access).run(progress).added, 590);
        QCOMPARE(pagesDone, 10);
        const auto gets = f.gets(kOrders);
        QCOMPARE(gets.first().concurrent, 1); // the page count first, alone
        QCOMPARE(mostAtOnce(gets), connections);
        QList<int> pages = pagesAsked(gets.mid(1));
        if (connections == 1)
            QCOMPARE(pages, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        std::sort(pages.begin(), pages.end());
        QCOMPARE(pages, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // Stored in the shop's order, newest first.
        if (!TestEngine::isServer()) {
            QSqlQuery q = execSql(f.db(), QStringLiteral("select Order_id from Orders000 order by rowid"));
            int expected = 3589;
            while (q.next())
                QCOMPARE(q.value(0).toInt(), expected--);
            QCOMPARE(expected, 2999);
        }
    }

    // A page that fails while later ones have already arrived: the pages before it are written, nothing after
    // it, the run fails with the page's own message once the requests in flight are over, and the next run
    // resumes where this one started and stores each record once.
    void pageFailsWhileLaterPagesHaveArrived_data() {
        QTest::addColumn<bool>("orders");
        QTest::newRow("orders") << true;
        QTest::newRow("products") << false;
    }
    void pageFailsWhileLaterPagesHaveArrived() {
        QFETCH(bool, orders);
        const QString path = orders ? kOrders : kProducts;
        const QString table = orders ? QStringLiteral("Orders000") : QStringLiteral("Products000");
        const QString id = orders ? QStringLiteral("Order_id") : QStringLiteral("id");
        ShopFixture f;
        for (int i = 0; i < 480; ++i) { // eight full pages; newest first, page 1 is 5479 to 5420
            if (orders)
                f.server().putOrder(order(5000 + i, QStringLiteral("completed"), day(i / 4), QString(),
                                          QJsonArray{lineItem("A", 1, "1.00"), lineItem("B", 2, "2.00")}));
            else
                f.server().putProduct(product(5000 + i, day(i / 4)));
        }
        // Page 3 sends its headers and then hangs until the client gives up; the pages after it come at once.
        f.server().setTamper([path](const demo::RecordedRequest& r, demo::TamperedAnswer& a) {
            if (r.path == path && pageOf(r) == u"3" && r.hasQuery(QStringLiteral("page")))
                a.stallAfterHeaders = true;
        });
        ShopAccess access = f.access();
        access.network.stallTimeoutSeconds = 1;
        access.network.connections = 4;
        const auto run = [&] {
            if (orders)
                OrderSync(f.dm, access).run({});
            else
                ProductSync(f.dm, access).run({});
        };
        try {
            run();
            QFAIL("the run should fail");
        } catch (const Error& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("The shop did not answer for 1 second: ")) &&
                         e.message().endsWith(QStringLiteral("page=3")),
                     qPrintable(e.message()));
        }
        QList<int> answered;
        for (const auto& r : f.gets(path))
            if (r.status == 200 && r.hasQuery(QStringLiteral("page")))
                answered << pageOf(r).toInt();
        QVERIFY2(answered.contains(4) && answered.contains(5), qPrintable(QString::number(answered.size())));
        QCOMPARE(f.count(QStringLiteral("select count(*) from %1").arg(table)), 120);
        QCOMPARE(f.count(QStringLiteral("select count(*) from %1 where %2 >= '5360'").arg(table, id)), 120);
        if (orders)
            QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems")), 240);

        f.server().setTamper({});
        f.server().clearRequests();
        run();
        QVERIFY(!f.gets(path).first().hasQuery(QStringLiteral("modified_after")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from %1").arg(table)), 480);
        QCOMPARE(f.count(QStringLiteral("select count(distinct %1) from %2").arg(id, table)), 480);
        if (orders)
            QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems")), 960);
    }

    // A shop that answers 503 for a while: nothing at all is asked while it said to wait, fewer requests are
    // in flight afterwards, they grow back as pages succeed, and the run ends complete.
    void busyShopGetsFewerRequestsAtOnce() {
        ShopFixture f;
        for (int i = 0; i < 1200; ++i) // twenty full pages
            f.server().putOrder(order(8000 + i, QStringLiteral("completed"), day(i / 10)));
        f.server().setDelay(100);
        struct Seen {
            qint64 at;
            int concurrent;
            bool busy;
        };
        QMutex mutex;
        QList<Seen> seen;
        int busyLeft = 4;
        QElapsedTimer clock;
        clock.start();
        qint64 spell = -1;
        f.server().setTamper([&](const demo::RecordedRequest& r, demo::TamperedAnswer& a) {
            if (r.path != kOrders || !r.hasQuery(QStringLiteral("page")))
                return;
            QMutexLocker lock(&mutex);
            // The busy spell begins with the first request for page 5, alone (the others in flight with it are
            // answered), and goes on for three more answers once the shop's wait is over.
            bool busy = false;
            if (spell < 0 && pageOf(r) == u"5")
                spell = clock.elapsed();
            if (busyLeft > 0 && (busyLeft == 4 ? spell >= 0 : clock.elapsed() > spell + 1000))
                busy = true;
            if (busy) {
                --busyLeft;
                a.status = 503;
                a.setHeader("Retry-After", "1");
                a.body = R"({"code":"busy","message":"Try again later."})";
            }
            seen.append({clock.elapsed(), r.concurrent, busy});
        });
        ShopAccess access = f.access();
        access.network.connections = 4;
        QStringList notices;
        SyncProgress progress;
        progress.notice = [&](const QString& text) { notices << text; };
        QCOMPARE(OrderSync(f.dm, access).run(progress).added, 1200);
        QCOMPARE(f.count(QStringLiteral("select count(distinct Order_id) from Orders000")), 1200);

        QMutexLocker lock(&mutex);
        QCOMPARE(busyLeft, 0);
        const auto firstBusy = std::find_if(seen.cbegin(), seen.cend(), [](const Seen& s) { return s.busy; });
        const auto afterBusy =
            std::find_if(seen.crbegin(), seen.crend(), [](const Seen& s) { return s.busy; }).base();
        QVERIFY(firstBusy != seen.cend() && afterBusy != seen.cend());
        int before = 0, after = 0;
        for (auto it = seen.cbegin(); it != firstBusy; ++it)
            before = std::max(before, it->concurrent);
        QCOMPARE(before, 4);
        // A busy answer went out 100 ms after its request came; for the second after it nothing came, however
        // many requests could have gone out meanwhile.
        for (const Seen& b : std::as_const(seen)) {
            if (!b.busy)
                continue;
            for (const Seen& s : std::as_const(seen))
                QVERIFY2(s.at < b.at + 250 || s.at > b.at + 1050,
                         qPrintable(QStringLiteral("a request %1 ms into the wait").arg(s.at - b.at)));
        }
        // Right after the spell: fewer at once. Before the end: four again.
        for (auto it = afterBusy; it != seen.cend() && it - afterBusy < 3; ++it)
            QVERIFY2(it->concurrent <= 2, qPrintable(QString::number(it->concurrent)));
        for (auto it = afterBusy; it != seen.cend(); ++it)
            after = std::max(after, it->concurrent);
        QCOMPARE(after, 4);
        QVERIFY(notices.size() >= 2);
        QCOMPARE(notices.last(), QString());
        QVERIFY2(notices.first().startsWith(QStringLiteral("The shop is busy (503 Service Unavailable); trying "
                                                           "again in 1 second")),
                 qPrintable(notices.first()));
    }

    // However many connections, no more than a bounded number of pages is held at once: a caller that does not
    // take its pages stops the download.
    void downloadStopsAtItsBoundAhead() {
        ShopFixture f;
        for (int i = 0; i < 40 * 60; ++i)
            f.server().putOrder(order(20000 + i, QStringLiteral("completed"), day(i / 60)));
        ShopAccess access = f.access();
        access.network.connections = 4;
        const auto uri = [&](int page) {
            UriBuilder u(access.website + kOrders);
            u.add(QStringLiteral("per_page"), QStringLiteral("60")).add(QStringLiteral("page"), QString::number(page));
            return u;
        };
        PageFetcher fetcher(access, ShopOperation::OrderSync, uri, false);
        QCOMPARE(fetcher.start({}).totalPages, 40);
        const int bound = 1 + PageFetcher::kPagesAhead;
        QTRY_COMPARE(f.server().requestCount(), bound);
        QTest::qWait(300);
        QCOMPARE(f.server().requestCount(), bound);
        QCOMPARE(fetcher.page(1, {}).root().size(), 60);
        QTRY_COMPARE(f.server().requestCount(), bound + 1);
        QTest::qWait(300);
        QCOMPARE(f.server().requestCount(), bound + 1);
    }

    void productSync() {
        ShopFixture f;
        for (int i = 0; i < 61; ++i)
            f.server().putProduct(product(300 + i, day(i)));
        f.server().putProduct(product(400, QStringLiteral("2024-03-05T17:42:09"), 7,
                                      QJsonArray{QJsonObject{{"id", 1}, {"name", "Shirts"}, {"slug", "shirts"}},
                                                 QJsonObject{{"id", 2}, {"name", "Sale"}, {"slug", "sale"}}}));
        ProductSync sync(f.dm, f.access());
        QCOMPARE(sync.run({}).products, 62);
        // The first answer is page 1: two requests for two pages.
        auto gets = f.gets(kProducts);
        QCOMPARE(gets.size(), 2);
        QCOMPARE(queryNames(gets[0]), (QStringList{"per_page", "page"}));
        QCOMPARE(gets[1].queryValue("page"), QStringLiteral("2"));
        QCOMPARE(gets[0].header("User-Agent"), QByteArray("Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.8.1.4) Gecko/20070531"));

        QSqlQuery q = execSql(f.db(), QStringLiteral("select categories, stock_quantity, featured, date_modified, Pname "
                                                     "from Products000 where id='400'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral(" ,Shirts ,Sale"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("7"));
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(DataModule::filterDateText(q.value(3)), QStringLiteral("2024-03-05 17:42:09"));
        q.finish();
        QCOMPARE(scalar(f.db(), QStringLiteral("select stock_quantity from Products000 where id='301'")).toString(),
                 QStringLiteral("null"));
        // Without categories the column holds the empty text, not NULL.
        QCOMPARE(
            f.count(QStringLiteral("select count(*) from Products000 where id='301' and categories = ''")),
            1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from Products000 where categories is null")), 0);

        // A changed product replaces its row; the next run starts one second after the newest change.
        QJsonObject changed = product(400, QStringLiteral("2024-04-01T08:00:00.500"));
        changed["name"] = "Renamed";
        f.server().putProduct(changed);
        f.server().clearRequests();
        QCOMPARE(sync.run({}).products, 1);
        gets = f.gets(kProducts);
        QCOMPARE(queryNames(gets[0]), (QStringList{"per_page", "page", "modified_after"}));
        QCOMPARE(gets[0].queryValue("modified_after"), QStringLiteral("2024-03-05 17:42:10"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from Products000 where id='400'")), 1);
        QCOMPARE(scalar(f.db(), QStringLiteral("select Pname from Products000 where id='400'")).toString(),
                 QStringLiteral("Renamed"));
        QCOMPARE(sync.modifiedAfter(), QStringLiteral("2024-04-01 08:00:01"));
        QCOMPARE(sync.storedProducts().size(), 62);
    }

    // Each synchronisation has a lock of its own: while another program holds the order synchronisation's,
    // the products are synchronised, and the other way round; a holder of the same one refuses it before it
    // asks the shop anything.
    void eachSyncHasALockOfItsOwn_data() {
        QTest::addColumn<QString>("sync"); // "orders" or "products"
        QTest::addColumn<QString>("held"); // by another program
        QTest::addColumn<bool>("runs");
        QTest::newRow("products while orders are synchronised") << "products" << locks::kOrderSync << true;
        QTest::newRow("products while products are synchronised")
            << "products" << locks::kProductSync << false;
        QTest::newRow("orders while products are synchronised") << "orders" << locks::kProductSync << true;
        QTest::newRow("orders while orders are synchronised") << "orders" << locks::kOrderSync << false;
    }
    void eachSyncHasALockOfItsOwn() {
        QFETCH(QString, sync);
        QFETCH(QString, held);
        QFETCH(bool, runs);
        ShopFixture f;
        f.server().putOrder(order(1, QStringLiteral("completed"), day(1)));
        f.server().putProduct(product(1, day(1)));
        DatabaseLock other(f.dm, ConnectionRole::Local, held);
        QVERIFY(other.tryAcquire());
        int stored = 0;
        try {
            stored = sync == QLatin1String("orders") ? OrderSync(f.dm, f.access()).run({}).added
                                                     : ProductSync(f.dm, f.access()).run({}).products;
        } catch (const LockBusy& e) {
            QVERIFY2(!runs, qPrintable(e.message()));
            QCOMPARE(f.server().requests().size(), 0);
            return;
        }
        QVERIFY2(runs, "it ran while the same synchronisation held its lock");
        QCOMPARE(stored, 1);
    }

    void productSyncFailureMidRunResumesWhereItStarted() {
        ShopFixture f;
        f.server().putProduct(product(1, QStringLiteral("2024-01-01T10:00:00")));
        ProductSync(f.dm, f.access()).run({});
        for (int i = 0; i < 70; ++i)
            f.server().putProduct(product(100 + i, day(10 + i)));
        f.server().setFailure(kProducts + QStringLiteral("@page=2"), 500);
        f.server().clearRequests();
        QVERIFY_THROWS_EXCEPTION(Error, ProductSync(f.dm, f.access()).run({}));
        const QString started = f.gets(kProducts).first().queryValue("modified_after");
        QCOMPARE(started, QStringLiteral("2024-01-01 10:00:01"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from Products000")), 61);

        // The newest stored product is now far later, but the next run starts where the failed one did.
        f.server().clearFailures();
        f.server().clearRequests();
        QCOMPARE(ProductSync(f.dm, f.access()).run({}).products, 70);
        QCOMPARE(f.gets(kProducts).first().queryValue("modified_after"), started);
        QCOMPARE(f.count(QStringLiteral("select count(*) from Products000")), 71);
    }

    void productInsertFailureKeepsTheStoredRow() {
        ShopFixture f;
        f.server().putProduct(product(1, day(1)));
        ProductSync(f.dm, f.access()).run({});
        // The database itself refuses the new row, after the old one was deleted.
        TestEngine::refuseInserts(f.db(), QStringLiteral("Products000"), QStringLiteral("refused"),
                                  QStringLiteral("Pname"), QStringLiteral("Refused"));
        QJsonObject changed = product(1, day(5));
        changed["name"] = "Refused";
        f.server().putProduct(changed);
        QVERIFY_THROWS_EXCEPTION(Error, ProductSync(f.dm, f.access()).run({}));
        QCOMPARE(scalar(f.db(), QStringLiteral("select Pname from Products000 where id='1'")).toString(),
                 QStringLiteral("Product 1"));
    }

    void productMissingMemberFailsButKeepsTheStoredRow() {
        ShopFixture f;
        f.server().putProduct(product(1, day(1)));
        ProductSync(f.dm, f.access()).run({});
        QJsonObject broken = product(1, day(5));
        broken.remove("stock_status");
        f.server().putProduct(broken);
        try {
            ProductSync(f.dm, f.access()).run({});
            QFAIL("the run should have failed");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("stock_status")), qPrintable(e.message()));
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from Products000 where id='1'")), 1);
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestSync)
#include "tst_sync.moc"
