// A shop that misbehaves: broken answers, lying headers, a connection that breaks off or hangs. Each fault
// either ends the run with a message naming its cause or is coped with; either way nothing is half-written
// and the next run against the mended shop stores exactly what the shop has.
#include "common/error.h"
#include "store/ordersync.h"
#include "store/productsync.h"
#include "support/shopfixture.h"

#include <QJsonDocument>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

const QString kOrders = QStringLiteral("/wp-json/wc/v3/orders");
const QString kProducts = QStringLiteral("/wp-json/wc/v3/products");
// Ids run from 5000 to 5129, so newest first page 1 holds 5129 down to 5070, page 2 holds 5069
// down to 5010 and page 3 holds 5009 down to 5000.
constexpr int kCount = 130; // three pages of 60: full, full, 10

// Returns the fixed start day plus n days at 10:00 in ISO form, so record i is modified one day
// after record i-1 and the newest-first order follows the id.
QString day(int n) {
    return QDate(2024, 1, 1).addDays(n).toString(Qt::ISODate) + QStringLiteral("T10:00:00");
}

// Builds a complete simple product; the mended run's checks rely on the name pattern "Product
// <id>" and on featured being false.
QJsonObject product(qint64 id, const QString& modified) {
    return QJsonObject{{"id", id},
                       {"name", QStringLiteral("Product %1").arg(id)},
                       {"slug", QStringLiteral("product-%1").arg(id)},
                       {"permalink", QStringLiteral("https://shop.example/p/%1").arg(id)},
                       {"date_created", modified},
                       {"date_modified", modified},
                       {"type", "simple"},
                       {"status", "publish"},
                       {"featured", false},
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
                       {"manage_stock", false},
                       {"stock_quantity", QJsonValue::Null},
                       {"stock_status", "instock"},
                       {"categories", QJsonArray{}}};
}

// A request without a page parameter counts as page 1, so the tamper for page "1" also matches the
// first request of a run.
QString pageOf(const demo::RecordedRequest& r) {
    return r.hasQuery(QStringLiteral("page")) ? r.queryValue(QStringLiteral("page")) : QStringLiteral("1");
}

} // namespace

// Data-driven QtTest class: every test slot runs the same body against the rows its matching _data
// slot adds.
class TestHostileShop : public QObject {
    Q_OBJECT

    // The rows of one list, or half of them (part 1 or 2).
    static void faultRows(const QString& list, int part) {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // a part of the run's error; empty: the run succeeds
        // The rows are collected before any is added, so the list can be cut into two halves for
        // the two parts.
        QList<QPair<QString, QString>> rows;
        const auto row = [&](const char* fault, const char* message) {
            rows.append({QString::fromLatin1(fault), QString::fromUtf8(message)});
        };
        row("body cut off", "closed the connection before the answer was complete");
        row("body not JSON", "answer for page 2 is not valid JSON");
        row("HTML page with 200",
            "answered page 2 with a web page (200 text/html; charset=UTF-8, \"Account "
            "Suspended\")");
        row("10 MB string member", "");
        row("number where text is expected", "");
        row("text where a number or flag is expected",
            list == u"orders" ? "Order 5039: \"12,50 SAR\" is not a valid number (price)."
                              : "Product 5039: \"maybe\" is not true or false.");
        // Only the record id and colon are required, so the same text matches the order and the
        // product wording.
        row("list where text is expected", "5039: ");
        // Orders get 14 rows and products 13, because only order line items carry an amount.
        if (list == u"orders")
            row("amount that is not finite", "Order 5039: \"inf\" is not a valid number (price).");
        row("more pages announced than there are", "");
        row("fewer pages announced than there are", "");
        row("the same record on two pages", "");
        row("redirect to another host", "a redirect to https://shop.invalid/wp-json/wc/v3/");
        row("connection stalls after the headers", "did not answer for 1 second");
        row("500 in the middle", "\"500 Internal Server Error\"");
        // Rounds up, so with 13 rows part 1 gets 7 and part 2 gets 6; with 14 rows each part gets
        // 7.
        const qsizetype half = (rows.size() + 1) / 2;
        for (qsizetype i = part == 1 ? 0 : half; i < (part == 1 ? half : rows.size()); ++i)
            QTest::addRow("%s: %s", qPrintable(list), qPrintable(rows[i].first))
                << list << rows[i].first << rows[i].second;
    }

private slots:
    // Each row sets up a database of its own, which takes seconds on a busy T-SQL server: the rows are spread
    // over four functions, each well inside QtTest's limit for one function.
    void orderFaultsPart1_data() { faultRows(QStringLiteral("orders"), 1); }
    // QFETCH in the shared body reads the current row of orderFaultsPart1_data; the same pairing
    // holds for the three other slots.
    void orderFaultsPart1() { faultEndsCleanlyAndTheNextRunStoresTheShop(); }
    void orderFaultsPart2_data() { faultRows(QStringLiteral("orders"), 2); }
    void orderFaultsPart2() { faultEndsCleanlyAndTheNextRunStoresTheShop(); }
    void productFaultsPart1_data() { faultRows(QStringLiteral("products"), 1); }
    void productFaultsPart1() { faultEndsCleanlyAndTheNextRunStoresTheShop(); }
    void productFaultsPart2_data() { faultRows(QStringLiteral("products"), 2); }
    void productFaultsPart2() { faultEndsCleanlyAndTheNextRunStoresTheShop(); }

private:
    // Fills the demo shop, installs one fault, runs the sync and checks the outcome against the
    // row's message. Unless the row returns early, it then removes the fault, restores record 5039
    // and checks that a second run stores all 130 records once each.
    void faultEndsCleanlyAndTheNextRunStoresTheShop() {
        QFETCH(QString, list);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const bool orders = list == u"orders";
        const QString path = orders ? kOrders : kProducts;
        ShopFixture f;
        // Each order is completed and has two line items, A and B; the final counts of 2 * kCount
        // items depend on this.
        for (int i = 0; i < kCount; ++i) {
            if (orders)
                f.server().putOrder(order(5000 + i, QStringLiteral("completed"), day(i), QString(),
                                          QJsonArray{lineItem("A", 1, "1.00"), lineItem("B", 2, "2.00")}));
            else
                f.server().putProduct(product(5000 + i, day(i)));
        }
        // Newest first: 5129 opens page 1, 5039 is in the middle of page 2.
        const QJsonObject intact = orders ? *f.server().order(5039) : *f.server().product(5039);
        // Replaces the shop's copy of a record; data faults use it to plant a changed 5039, and
        // the mended run uses it to put back the intact copy.
        const auto putRecord = [&](const QJsonObject& o) {
            orders ? f.server().putOrder(o) : f.server().putProduct(o);
        };
        // Captured by value in the duplicate-record tamper, so that tamper reads the shop's
        // current record 5129 when page 2 is answered.
        demo::DemoShop* shop = &f.server();
        const auto onPage = [&](const QString& page, std::function<void(demo::TamperedAnswer&)> change) {
            // [=] copies page, path and change into the tamper, which is called on each request
            // long after onPage has returned.
            f.server().setTamper([=](const demo::RecordedRequest& r, demo::TamperedAnswer& a) {
                if (r.path == path && pageOf(r) == page)
                    change(a);
            });
        };

        if (fault == u"body cut off") {
            // Halves the body, so a 3000-byte page stops after 1500 bytes.
            onPage("2", [](demo::TamperedAnswer& a) { a.cutBodyAt = a.body.size() / 2; });
        } else if (fault == u"body not JSON") {
            onPage("2", [](demo::TamperedAnswer& a) {
                // Text before the array makes the whole body invalid JSON, although the array
                // itself is untouched.
                a.body.prepend(
                    "<b>Warning</b>: Undefined array key \"x\" in /wp-content/plugins/p.php on line 3\n");
            });
        } else if (fault == u"HTML page with 200") {
            onPage("2", [](demo::TamperedAnswer& a) {
                // The expected message shows the title as "Account Suspended", so the line break
                // and space inside the title must reach the message as one space.
                a.setHeader("Content-Type", "text/html; charset=UTF-8");
                a.body = "<!DOCTYPE html>\n<html><head><title>Account\n Suspended</title></head><body>"
                         "<h1>This account has been suspended.</h1></body></html>";
            });
        } else if (fault == u"10 MB string member") {
            // A single meta value of 10 * 1024 * 1024 characters; the row's empty message means
            // the run must store it and succeed.
            QJsonObject big = intact;
            big["meta_data"] = QJsonArray{QJsonObject{
                {"id", 1}, {"key", "_note"}, {"value", QString(10 * 1024 * 1024, QLatin1Char('x'))}}};
            putRecord(big);
        } else if (fault == u"number where text is expected") {
            QJsonObject changed = intact;
            if (orders) {
                changed["currency"] = 840;
                changed["line_items"] = QJsonArray{lineItem("A", 1, "1.00"), lineItem("B", 2, "2.00")};
                // toArray and toObject return copies, so the first item is changed on its own and
                // then written back as a new array.
                QJsonObject item = changed["line_items"].toArray()[0].toObject();
                item["name"] = 12345;
                item["sku"] = 42;
                changed["line_items"] = QJsonArray{item, lineItem("B", 2, "2.00")};
            } else {
                changed["name"] = 12345;
                // A fractional number, so its text form "42.5" can be checked later.
                changed["sku"] = 42.5;
            }
            putRecord(changed);
        } else if (fault == u"text where a number or flag is expected") {
            QJsonObject changed = intact;
            if (orders)
                changed["line_items"] =
                    QJsonArray{lineItem("A", QStringLiteral("12,50 SAR"), "1.00"), lineItem("B", 2, "2.00")};
            else
                changed["featured"] = "maybe";
            putRecord(changed);
        } else if (fault == u"amount that is not finite") {
            QJsonObject changed = intact;
            // Text that reads as infinity; the row expects it to be rejected as a number.
            changed["line_items"] =
                QJsonArray{lineItem("A", QStringLiteral("inf"), "1.00"), lineItem("B", 2, "2.00")};
            putRecord(changed);
        } else if (fault == u"list where text is expected") {
            QJsonObject changed = intact;
            // The row's message asks only for the record id, whatever wording the error uses for
            // an array in place of text.
            changed["status"] = QJsonArray{"completed"};
            putRecord(changed);
        } else if (fault == u"more pages announced than there are") {
            // Every page claims two million pages; the check further down requires that the run
            // stops at the first empty page.
            f.server().setTamper([=](const demo::RecordedRequest& r, demo::TamperedAnswer& a) {
                if (r.path == path)
                    a.setHeader("X-WP-TotalPages", "2000000");
            });
        } else if (fault == u"fewer pages announced than there are") {
            // Every page claims there is only one page; the row expects no error, and only the
            // mended run's counts are checked.
            f.server().setTamper([=](const demo::RecordedRequest& r, demo::TamperedAnswer& a) {
                if (r.path == path)
                    a.setHeader("X-WP-TotalPages", "1");
            });
        } else if (fault == u"the same record on two pages") {
            // The newest record, already on page 1, moves down while the shop is paged.
            onPage("2", [shop, orders](demo::TamperedAnswer& a) {
                const QJsonObject first = orders ? *shop->order(5129) : *shop->product(5129);
                // mid(1) drops the leading "[" of page 2's array, so the result is "[" + record
                // 5129 + "," + the rest, which is still one valid array.
                a.body = "[" + QJsonDocument(first).toJson(QJsonDocument::Compact) + "," + a.body.mid(1);
            });
        } else if (fault == u"redirect to another host") {
            onPage("2", [path](demo::TamperedAnswer& a) {
                // A 302 with an empty body pointing to another host; the expected message quotes
                // the target up to the REST path.
                a.status = 302;
                a.setHeader("Location", "https://shop.invalid" + path.toUtf8() + "?page=2");
                a.body.clear();
            });
        } else if (fault == u"connection stalls after the headers") {
            // Together with the one-second stall limit set below, this produces "did not answer
            // for 1 second".
            onPage("2", [](demo::TamperedAnswer& a) { a.stallAfterHeaders = true; });
        } else if (fault == u"500 in the middle") {
            // Page 2 of this list answers with status 500 through the server's failure table, not
            // through a tamper.
            f.server().setFailure(path + QStringLiteral("@page=2"), 500);
        }

        ShopAccess access = f.access();
        // Keeps the stall row to about one second and fixes the number in its message.
        access.network.stallTimeoutSeconds = 1;
        // Builds a new sync object on each call; it is called once against the faulted shop and
        // once against the mended one.
        const auto run = [&] {
            if (orders)
                OrderSync(f.dm, access).run({});
            else
                ProductSync(f.dm, access).run({});
        };
        const QString table = orders ? QStringLiteral("Orders000") : QStringLiteral("Products000");
        try {
            run();
            QVERIFY2(message.isEmpty(), qPrintable(QStringLiteral("the run did not fail: ") + message));
        } catch (const Error& e) {
            QVERIFY2(!message.isEmpty(), qPrintable(e.message()));
            // The run's full message is printed when the expected part is missing.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // Whole pages only: page 1 may be in, nothing of page 2.
            const int stored = f.count(QStringLiteral("select count(*) from %1").arg(table));
            // With 60 records per page, only nothing or exactly page 1 is allowed; 59 or 61 would
            // mean a partly stored page.
            QVERIFY2(stored == 0 || stored == 60, qPrintable(QString::number(stored)));
            if (orders)
                QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems")), 2 * stored);
        }
        if (fault == u"number where text is expected") {
            // Read through their text form, as a shop's numbers always are; a stored record is not read
            // again.
            if (orders) {
                QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000 where Order_id = '5039' and "
                                                "Currency = '840'")),
                         1);
                QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems where Order_id = '5039' and "
                                                "Item_name = '12345' and sku = '42'")),
                         1);
            } else {
                QCOMPARE(f.count(QStringLiteral("select count(*) from Products000 where id = '5039' and "
                                                "Pname = '12345' and sku = '42.5'")),
                         1);
            }
            return;
        }
        // Fewer than 30 requests for this path are allowed, so the run cannot have followed the
        // announced page count.
        if (fault.startsWith(u"more pages"))
            QVERIFY(f.gets(path).size() < 30); // the empty page ended it, not two million requests

        // The shop mended: the next run stores exactly what it has.
        f.server().setTamper({});
        f.server().clearFailures();
        // Puts back record 5039 as it was before any data fault changed it.
        putRecord(intact);
        run();
        QCOMPARE(f.count(QStringLiteral("select count(*) from %1").arg(table)), kCount);
        // Counting distinct ids as well catches a record stored twice, as the
        // same-record-on-two-pages fault would cause.
        QCOMPARE(f.count(QStringLiteral("select count(distinct %1) from %2")
                             .arg(orders ? QStringLiteral("Order_id") : QStringLiteral("id"), table)),
                 kCount);
        if (orders) {
            QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems")), 2 * kCount);
            // Every order must carry the completed status and USD currency of the helper-built
            // records, so nothing planted by a fault is left.
            QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000 where Status = 'completed' and "
                                            "Currency = 'USD'")),
                     kCount);
            QCOMPARE(f.count(QStringLiteral("select count(*) from orderitems where Item_name in ('A', 'B')")),
                     2 * kCount);
        } else {
            QCOMPARE(f.count(QStringLiteral("select count(*) from Products000 where Pname like 'Product %'")),
                     kCount);
            // Every product was built with featured false, so a "maybe" left in any row would fail
            // this count.
            QCOMPARE(f.count(QStringLiteral("select count(*) from Products000 where featured = 0")), kCount);
        }
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestHostileShop)
#include "tst_hostileshop.moc"
