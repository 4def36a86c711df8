/*
 * Checks that orders from a stub shop land in the working tables copyfromexcel and copyitems with
 * the right figures, cells and failure behaviour. It also covers the column layout, invoice
 * datasets, status actions and accounting copy built on those tables. Fixture extends ShopFixture
 * with helpers that set the tax mode, add tax rows, pass a JSON page straight to
 * OrderRetrieval::store, and read one stored row by order_id. Many tests start from waiting(),
 * either storing it directly or putting it on the stub server and running the whole retrieval.
 * Failure tests check both the Error message, which begins with "Order N: " for an order's fault,
 * and which rows stayed written.
 */
#include "common/error.h"
#include "orders/orderretrieval.h"
#include "orders/statusactions.h"
#include "orders/taxsplit.h"
#include "orders/workingorders.h"
#include "store/json.h"
#include "support/shopfixture.h"
#include "store/stubserver.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <QSqlQuery>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

// The orders endpoint path as the stub server records it; used to pick out GET requests and to
// make that endpoint fail.
const QString kOrders = QStringLiteral("/wp-json/wc/v3/orders");

// A compact JSON array, the body of one page of orders.
QByteArray json(const QJsonArray& orders) { return QJsonDocument(orders).toJson(QJsonDocument::Compact); }

// A waiting order with one line item of price 26.25 x 2 = 52.50 and a shipping total of 10.50.
QJsonObject waiting(qint64 id) {
    // The gross figures line up: 52.50 for items plus 10.50 shipping is the 63.00 total, and 2.50
    // cart tax plus 0.50 shipping tax is the 3.00 tax total. The user agent reduces to the device
    // text "Android 13; SM-A135F", as checked in deviceText.
    QJsonObject o = order(id, QStringLiteral("processing"), QStringLiteral("2024-03-05T17:42:09"), QString(),
                          QJsonArray{lineItem("Lamp", 26.25, "52.50", 2, "LAMP")});
    o["shipping_total"] = "10.50";
    o["shipping_tax"] = "0.50";
    o["cart_tax"] = "2.50";
    o["total_tax"] = "3.00";
    o["total"] = "63.00";
    o["customer_user_agent"] = "Mozilla/5.0 (Linux; Android 13; SM-A135F) AppleWebKit/537.36";
    return o;
}

struct Fixture : ShopFixture {
    void setTaxMode(const QString& mode) {
        // The mode is a row of set000 keyed by element; readSettings is called so dm sees the new
        // value before the next store.
        execSql(db(), QStringLiteral("update set000 set val=:v where element='Program_Will_Process_Tax'"), {{"v", mode}});
        dm.readSettings();
    }
    void addTax(double rate, bool compound, bool shipping) {
        // compound and shipping are stored as 1 or 0, and every tax is named T.
        execSql(db(), QStringLiteral("insert into taxes000 (TaxeName, Rate, compound, shipping) values ('T', :r, :c, :s)"),
                {{"r", rate}, {"c", compound ? 1 : 0}, {"s", shipping ? 1 : 0}});
    }
    QList<WorkingOrderRow> store(const QJsonArray& orders) {
        // Skips the network: one JSON page goes straight to OrderRetrieval::store, which returns
        // the list rows for it.
        return OrderRetrieval(dm, access(), QString()).store(json(orders), {});
    }
    QVariantMap row(const QString& table, const QString& columns, const QString& id) {
        // Table and columns are pasted into the query and the id is bound; only the first matching
        // row is read.
        QSqlQuery q = execSql(db(), QStringLiteral("select %1 from %2 where order_id=:id").arg(columns, table), {{"id", id}});
        // Field names are lower-cased so lookups such as "price" do not depend on how an engine
        // spells the column. An absent order gives an empty map, whose missing entries read as
        // null QVariants.
        QVariantMap out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out.insert(q.record().fieldName(i).toLower(), q.value(i));
        return out;
    }
};

} // namespace

class TestOrders : public QObject {
    Q_OBJECT

private slots:
    void taxFactors_data() {
        // Each inner list is the rate in percent, the compound flag and the shipping flag; result
        // and shipping are the expected factors.
        QTest::addColumn<QList<QList<double>>>("taxes"); // rate, compound, shipping
        QTest::addColumn<double>("result");
        QTest::addColumn<double>("shipping");
        QTest::newRow("no taxes") << QList<QList<double>>{} << 1.0 << 1.0;
        QTest::newRow("one simple tax for shipping") << QList<QList<double>>{{5, 0, 1}} << 1.05 << 1.05;
        // Simple rates add before the compound one multiplies: 1 + 0.05 + 0.10 = 1.15, and times
        // 1.02 gives 1.173.
        QTest::newRow("two simple and a compound, none for shipping")
            << QList<QList<double>>{{5, 0, 0}, {10, 0, 0}, {2, 1, 0}} << 1.173 << 1.15;
        // Compound rates multiply with each other: 1.10 × 1.05 = 1.155. With none marked for
        // shipping, the shipping factor is 1.0.
        QTest::newRow("only compound") << QList<QList<double>>{{10, 1, 0}, {5, 1, 0}} << 1.155 << 1.0;
        // With both marked for shipping, the shipping factor equals the item factor, 1.05 × 1.10 =
        // 1.155.
        QTest::newRow("shipping multiplies every marked tax")
            << QList<QList<double>>{{5, 0, 1}, {10, 1, 1}} << 1.155 << 1.155;
    }
    void taxFactors() {
        QFETCH(QList<QList<double>>, taxes);
        Fixture f;
        for (const auto& t : taxes)
            f.addTax(t[0], t[1] != 0, t[2] != 0);
        // Read from the database right after the tax rows were inserted.
        const TaxFactors factors = TaxFactors::read(f.db(), f.dm.catalogue());
        QFETCH(double, result);
        QFETCH(double, shipping);
        // Compared within 1e-9 because the products carry floating noise; the message prints 17
        // digits to show it.
        QVERIFY2(qAbs(factors.result - result) < 1e-9, qPrintable(QString::number(factors.result, 'g', 17)));
        QVERIFY2(qAbs(factors.shipping - shipping) < 1e-9, qPrintable(QString::number(factors.shipping, 'g', 17)));
    }

    // The worked example: one tax of 5 % on items and shipping, the program splitting gross amounts.
    void ownTaxSplitsGrossAmounts() {
        Fixture f;
        f.setTaxMode(QStringLiteral("yes"));
        f.addTax(5, false, true);
        const auto rows = f.store({waiting(1)});
        const QVariantMap item = f.row("copyitems", "price, line_total, total_tax, vat_ratio", "1");
        QCOMPARE(item["price"].toString(), QStringLiteral("25.00"));
        // Item figures are stored without fixed decimals, order figures with two.
        QCOMPARE(item["line_total"].toString(), QStringLiteral("50"));
        QCOMPARE(item["total_tax"].toString(), QStringLiteral("2.5"));
        QCOMPARE(item["vat_ratio"].toString(), QStringLiteral("5")); // the same text on every engine
        const QVariantMap o = f.row("copyfromexcel", "cart_subtotal, cart_tax, order_shipping, shipping_tax, "
                                                     "shipping_total, tax_total", "1");
        QCOMPARE(o["cart_subtotal"].toString(), QStringLiteral("50.00"));
        QCOMPARE(o["cart_tax"].toString(), QStringLiteral("2.50"));
        QCOMPARE(o["order_shipping"].toString(), QStringLiteral("10.00"));
        QCOMPARE(o["shipping_tax"].toString(), QStringLiteral("0.50"));
        QCOMPARE(o["shipping_total"].toString(), QStringLiteral("10.50"));
        QCOMPARE(o["tax_total"].toString(), QStringLiteral("3.00"));
        // Cells 4 to 9 hold shipping, shipping tax, shipping with tax, subtotal, cart tax and tax
        // total, with 10.00 + 0.50 = 10.50.
        QCOMPARE(rows[0].cells.mid(4, 6), (QStringList{"10.00", "0.50", "10.50", "50.00", "2.50", "3.00"}));
    }

    // Items carry the compound tax too, shipping only the tax marked for it.
    void ownTaxWithACompoundTax() {
        // Items carry 5 % and the compound 10 %, a factor of 1.155. So 26.25 / 1.155 ≈ 22.73, and
        // 52.50 / 1.155 ≈ 45.4545, leaving 7.0455 tax. Shipping carries only the 5 %: 10.50 / 1.05
        // = 10.00 with 0.50 tax, so the tax total is 7.0455 + 0.50 ≈ 7.55.
        Fixture f;
        f.setTaxMode(QStringLiteral("yes"));
        f.addTax(5, false, true);
        f.addTax(10, true, false);
        f.store({waiting(4)});
        const QVariantMap item = f.row("copyitems", "price, line_total, total_tax, vat_ratio", "4");
        QCOMPARE(item["price"].toString(), QStringLiteral("22.73"));
        // Unrounded line figures are kept; the order row rounds them to 45.45 and 7.55.
        QCOMPARE(item["line_total"].toString(), QStringLiteral("45.4545454545454"));
        QCOMPARE(item["total_tax"].toString(), QStringLiteral("7.0454545454546"));
        QCOMPARE(item["vat_ratio"].toString(), QStringLiteral("15.5")); // (1.05 * 1.1 - 1) * 100 without its noise
        const QVariantMap o = f.row("copyfromexcel", "order_shipping, shipping_tax, cart_subtotal, tax_total", "4");
        QCOMPARE(o["order_shipping"].toString(), QStringLiteral("10.00"));
        QCOMPARE(o["shipping_tax"].toString(), QStringLiteral("0.50"));
        QCOMPARE(o["cart_subtotal"].toString(), QStringLiteral("45.45"));
        QCOMPARE(o["tax_total"].toString(), QStringLiteral("7.55"));
    }

    void ownTaxWithoutTaxesAndWithFreeShipping() {
        // Without tax rows the factor is 1: amounts stay as sent, and the tax and ratio are 0.
        // Free shipping gives 0.00 for shipping and shipping tax.
        Fixture f;
        f.setTaxMode(QStringLiteral("yes"));
        QJsonObject o = waiting(2);
        o["shipping_total"] = "0.00";
        f.store({o});
        const QVariantMap item = f.row("copyitems", "price, line_total, total_tax, vat_ratio", "2");
        QCOMPARE(item["price"].toString(), QStringLiteral("26.25"));
        QCOMPARE(item["line_total"].toString(), QStringLiteral("52.5"));
        QCOMPARE(item["total_tax"].toString(), QStringLiteral("0"));
        QCOMPARE(item["vat_ratio"].toString(), QStringLiteral("0"));
        const QVariantMap row = f.row("copyfromexcel", "order_shipping, shipping_tax, tax_total", "2");
        QCOMPARE(row["order_shipping"].toString(), QStringLiteral("0.00"));
        QCOMPARE(row["shipping_tax"].toString(), QStringLiteral("0.00"));
        QCOMPARE(row["tax_total"].toString(), QStringLiteral("0.00"));
    }

    // "no" keeps the shop's figures and appends its tax lines on every retrieval; another value keeps the
    // figures without tax lines.
    void shopTaxModes_data() {
        QTest::addColumn<QString>("mode");
        // Rows of OrderProductsTaxes after storing the same order twice; two rows show that each
        // store appends the tax lines again.
        QTest::addColumn<int>("taxLinesAfterTwoRuns");
        QTest::newRow("no") << "no" << 2;
        // An empty mode serves as the unknown value.
        QTest::newRow("unknown value") << "" << 0;
    }
    void shopTaxModes() {
        QFETCH(QString, mode);
        Fixture f;
        f.setTaxMode(mode);
        QJsonObject o = waiting(3);
        o["tax_lines"] = QJsonArray{QJsonObject{{"id", 9}, {"label", "VAT"}, {"compound", false}, {"tax_total", "2.50"},
                                                {"shipping_tax_total", "1234.5"}, {"rate_percent", 5}}};
        // Stored twice on purpose, to count tax lines across two retrievals.
        f.store({o});
        f.store({o});
        QTEST(f.count(QStringLiteral("select count(*) from OrderProductsTaxes where order_id='3'")), "taxLinesAfterTwoRuns");
        const QVariantMap item = f.row("copyitems", "price, line_total, total_tax, vat_ratio", "3");
        QCOMPARE(item["price"].toString(), QStringLiteral("26.25"));
        QCOMPARE(item["line_total"].toString(), QStringLiteral("52.50")); // as the shop sent it
        // In these modes item figures stay as sent, with total_tax 0.00 and vat_ratio 1 rather
        // than a split.
        QCOMPARE(item["total_tax"].toString(), QStringLiteral("0.00"));
        QCOMPARE(item["vat_ratio"].toString(), QStringLiteral("1"));
        const QVariantMap row = f.row("copyfromexcel", "order_shipping, shipping_tax, cart_tax, tax_total", "3");
        // order_shipping keeps the shop's 10.50 here, where the own-tax mode above split it to
        // 10.00.
        QCOMPARE(row["order_shipping"].toString(), QStringLiteral("10.50"));
        QCOMPARE(row["shipping_tax"].toString(), QStringLiteral("0.50"));
        QCOMPARE(row["cart_tax"].toString(), QStringLiteral("2.50"));
        QCOMPARE(row["tax_total"].toString(), QStringLiteral("3.00"));
        if (mode == QLatin1String("no")) {
            const QVariantMap line = f.row("OrderProductsTaxes", "label, compound, tax_total, shipping_tax_total, rate_percent", "3");
            QCOMPARE(line["label"].toString(), QStringLiteral("VAT"));
            QCOMPARE(line["compound"].toInt(), 0);
            // The shop's 1234.5 is stored with a thousands separator and two decimals.
            QCOMPARE(line["shipping_tax_total"].toString(), QStringLiteral("1,234.50"));
            QCOMPARE(line["rate_percent"].toString(), QStringLiteral("5"));
        }
    }

    // The cells of the list and the columns they come from, for the shapes a shop sends.
    void cellsAndColumns() {
        // Four shapes: a full order with two fees and a delivery date; one with empty fees, empty
        // shipping and no items; one without billing or fees; and one whose billing lacks the
        // first name and email.
        Fixture f;
        QJsonObject full = waiting(10);
        full["total"] = "1234.5";
        full["fee_lines"] = QJsonArray{QJsonObject{{"total", "7.00"}}, QJsonObject{{"total", "9.00"}}};
        QJsonObject billing = full["billing"].toObject();
        billing["delivery_date"] = "2024-03-09";
        full["billing"] = billing;
        QJsonObject emptyFees = waiting(11);
        emptyFees["fee_lines"] = QJsonArray{};
        emptyFees["shipping_total"] = "";
        emptyFees.remove("line_items");
        emptyFees["customer_user_agent"] = "curl/8.0";
        QJsonObject noBilling = waiting(12);
        noBilling.remove("billing");
        noBilling.remove("fee_lines");
        QJsonObject noFirstName = waiting(13);
        QJsonObject b = noFirstName["billing"].toObject();
        b.remove("first_name");
        b.remove("email"); // not read without a first name
        noFirstName["billing"] = b;

        // All four are stored as one page, giving one list row each in page order.
        const auto rows = f.store({full, emptyFees, noBilling, noFirstName});
        QCOMPARE(rows.size(), 4);
        // Cell 6 is shipping plus its tax, 10.50 + 0.50 = 11.00. Cell 10 holds 7.00 of the two fee
        // lines, and cell 11 holds the total 1234.5 formatted. The address cell joins both address
        // lines with a space.
        QCOMPARE(rows[0].cells, (QStringList{"10", "2024-03-05T17:42:09", "Ann Lee", "", "10.50", "0.50", "11.00",
                                             "52.50", "2.50", "3.00", "7.00", "1,234.50", "0500000001", "ann@example.com",
                                             "Android 13; SM-A135F", "IL", "Springfield", "1 Main St Apt 2", "62701",
                                             "US", "cod", "processing", "USD", "2024-03-09"}));
        // Empty shipping shows as 0.00. With no line items, the subtotal, cart tax and tax total
        // cells are empty.
        QCOMPARE(rows[1].cells.mid(4, 7), (QStringList{"0.00", "0.00", "0.00", "", "", "", "0.00"}));
        QCOMPARE(rows[1].cells[CellDevice], QString());
        // Without billing, the date cell reads N/A and the customer is empty, while a missing
        // first name alone keeps the date.
        QCOMPARE(rows[2].cells[CellDate], QStringLiteral("N/A"));
        QCOMPARE(rows[2].cells[CellCustomer], QString());
        QCOMPARE(rows[2].cells[10], QStringLiteral("0.00"));
        QCOMPARE(rows[3].cells[CellDate], QStringLiteral("2024-03-05T17:42:09"));
        QCOMPARE(rows[3].cells[CellCustomer], QString());
        QCOMPARE(rows[3].cells[23], QString());

        // Stored text matches the cells: the formatted total, the 7.00 fee and the reduced device
        // text.
        const QVariantMap stored = f.row("copyfromexcel", "order_total, order_fee, discount, mobile, billing_email, "
                                                          "_billing_first_name, delivery_date, customer_user_agent, post_date", "10");
        QCOMPARE(stored["order_total"].toString(), QStringLiteral("1,234.50"));
        QCOMPARE(stored["order_fee"].toString(), QStringLiteral("7.00"));
        QCOMPARE(stored["discount"].toString(), QStringLiteral("0.00"));
        QCOMPARE(stored["mobile"].toString(), QStringLiteral("0500000001"));
        QCOMPARE(stored["billing_email"].toString(), QStringLiteral("ann@example.com"));
        QCOMPARE(stored["_billing_first_name"].toString(), QStringLiteral("Ann"));
        QCOMPARE(stored["delivery_date"].toString(), QStringLiteral("2024-03-09"));
        QCOMPARE(stored["customer_user_agent"].toString(), QStringLiteral("Android 13; SM-A135F"));
        // filterDateText gives the stored post date as text with a space between date and time.
        QCOMPARE(DataModule::filterDateText(stored["post_date"]), QStringLiteral("2024-03-05 17:42:09"));
        // The order without items stores a NULL subtotal, and the order without a first name
        // stores a NULL first name.
        QVERIFY(f.row("copyfromexcel", "cart_subtotal", "11")["cart_subtotal"].isNull());
        QVERIFY(f.row("copyfromexcel", "_billing_first_name", "13")["_billing_first_name"].isNull());

        // The summary reads grouped amounts right.
        const WorkingSummary s = WorkingTables(f.dm).summary();
        // Four orders, summing 1234.5 with three totals of 63.00.
        QCOMPARE(s.orders, 4);
        QCOMPARE(s.total, 1234.5 + 3 * 63.0);
        QCOMPARE(s.currency, QStringLiteral("USD"));
        // Lamp's value of 6 is quantity 2 in each of the three orders that kept line items.
        const auto products = WorkingTables(f.dm).chart(WorkingChart::TopProducts);
        QCOMPARE(products.size(), 1);
        QCOMPARE(products[0].label, QStringLiteral("Lamp"));
        QCOMPARE(products[0].value, 6.0);
    }

    // The invoice datasets: one head row with the template field names, the order's own items only.
    void invoiceRows() {
        Fixture f;
        // Order 20 has an Arabic item and city, so text outside Latin-1 is checked through to the
        // datasets. Order 21 is stored alongside to show its item stays out of order 20's rows.
        QJsonObject first = waiting(20);
        first["line_items"] = QJsonArray{lineItem("Lamp", 26.25, "52.50", 2, "LAMP"),
                                         lineItem(QStringLiteral("مصباح"), 5, "5.00", 1, "AR")};
        QJsonObject billing = first["billing"].toObject();
        billing["city"] = QStringLiteral("الرياض");
        first["billing"] = billing;
        first["customer_note"] = "Ring twice";
        QJsonObject second = waiting(21);
        second["line_items"] = QJsonArray{lineItem("Chair", 40, "40.00", 1, "CHAIR")};
        f.store({first, second});

        const WorkingTables tables(f.dm);
        const InvoiceRows head = tables.invoiceHead(QStringLiteral("20"));
        // 36 columns, the three fee figures an invoice prints, and the six seller and tax invoice values
        QCOMPARE(head.fields.size(), 45);
        QCOMPARE(head.fields.first(), QStringLiteral("order_id"));
        QVERIFY(head.fields.contains(QStringLiteral("Shipping_total")));
        for (const char* fee : {"order_fee", "order_fee_total", "order_fee_names"})
            QVERIFY2(head.fields.contains(QLatin1String(fee), Qt::CaseInsensitive), fee);
        QCOMPARE(head.rows.size(), 1);
        // Looks a head field up by name; an unknown field gives index -1, value then returns an
        // invalid QVariant, and its text is empty.
        const auto headValue = [&](const char* field) {
            return head.rows[0].value(int(head.fields.indexOf(QLatin1String(field)))).toString();
        };
        // Shipping_total is shipping with its tax, 10.50 + 0.50 = 11.00, while order_shipping is
        // the 10.50 alone.
        const QList<QPair<const char*, QString>> expected{
            {"order_id", "20"},          {"_billing_first_name", "Ann"},    {"_billing_last_name", "Lee"},
            {"mobile", "0500000001"},    {"_billing_city", "الرياض"},       {"_billing_address_1", "1 Main St"},
            {"customer_note", "Ring twice"}, {"order_shipping", "10.50"}, {"tax_total", "3.00"},
            {"order_total", "63.00"},    {"Shipping_total", "11.00"},       {"currency", "USD"},
            {"payment_method", "cod"},   {"billing_email", "ann@example.com"}};
        for (const auto& [field, value] : expected)
            QCOMPARE(headValue(field), value);

        const InvoiceRows items = tables.invoiceItems(QStringLiteral("20"));
        // The item fields come in this fixed order, and each row has exactly as many values.
        QCOMPARE(items.fields, (QStringList{"order_id", "post_date", "qty", "total_tax", "line_total", "vat_ratio",
                                            "sku", "item_name", "price", "src"}));
        QCOMPARE(items.rows.size(), 2);
        QStringList names;
        for (const QVariantList& row : items.rows) {
            QCOMPARE(row.size(), items.fields.size());
            QCOMPARE(row[0].toString(), QStringLiteral("20"));
            // Rows are keyed by sku, qty and item name and then sorted, so the check does not
            // depend on the order in which rows come back.
            names << row[6].toString() + QLatin1Char(' ') + row[2].toString() + QLatin1Char(' ') + row[7].toString();
        }
        names.sort();
        QCOMPARE(names, (QStringList{"AR 1 " + QStringLiteral("مصباح"), "LAMP 2 Lamp"}));
        QCOMPARE(tables.invoiceItems(QStringLiteral("21")).rows.size(), 1);

        // An unknown order (also one spelled like SQL) gives the fields and no rows.
        for (const QString& id : {QStringLiteral("99"), QStringLiteral("20' or '1'='1")}) {
            QCOMPARE(tables.invoiceHead(id).rows.size(), 0);
            QCOMPARE(tables.invoiceItems(id).rows.size(), 0);
            QCOMPARE(tables.invoiceHead(id).fields, head.fields);
        }
    }

    // A JSON null from the shop is the empty text in the cells and the rows, never "null" and never NULL; so
    // is the device text of a user agent without brackets, which therefore makes one "Top Devices" slice with
    // the orders that sent no user agent at all.
    void nullsAndMissingDevicesAreEmptyTexts() {
        // Nulls in the note, the billing delivery date, city, second address line and phone, and
        // the item's sku, plus an agent without brackets. Two more orders send an empty agent and
        // a null agent.
        Fixture f;
        QJsonObject nulls = waiting(30);
        nulls["customer_note"] = QJsonValue::Null;
        nulls["customer_user_agent"] = "curl/8.0";
        QJsonObject billing = nulls["billing"].toObject();
        for (const char* member : {"delivery_date", "city", "address_2", "phone"})
            billing[member] = QJsonValue::Null;
        nulls["billing"] = billing;
        QJsonObject item = nulls["line_items"].toArray()[0].toObject();
        item["sku"] = QJsonValue::Null;
        nulls["line_items"] = QJsonArray{item};
        QJsonObject noAgent = waiting(31);
        noAgent["customer_user_agent"] = "";
        QJsonObject nullAgent = waiting(32);
        nullAgent["customer_user_agent"] = QJsonValue::Null;

        const auto rows = f.store({nulls, noAgent, nullAgent});
        QCOMPARE(rows.size(), 3);
        // Cell 17 shows that a null second address line leaves the first line followed by the
        // joining space.
        const QList<QPair<int, QString>> cells{{3, ""}, {12, ""}, {CellDevice, ""}, {16, ""}, {17, "1 Main St "}, {23, ""}};
        for (const auto& [column, text] : cells)
            QCOMPARE(rows[0].cells[column], text);
        QCOMPARE(rows[2].cells[CellDevice], QString());

        const QVariantMap stored = f.row("copyfromexcel", "customer_note, customer_user_agent, _billing_city, "
                                                          "_billing_address_2, mobile, delivery_date", "30");
        // Every listed column holds a non-null empty text.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            QVERIFY2(!it.value().isNull(), qPrintable(it.key()));
            QCOMPARE(it.value().toString(), QString());
        }
        // The null sku is stored as empty text too, and no order stores a NULL user agent, the
        // null one included.
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyitems where sku = ''")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel where customer_user_agent is null")), 0);
        // All three orders reduce to the empty device text, so together they form one slice worth
        // 3.
        const auto devices = WorkingTables(f.dm).chart(WorkingChart::TopDevices);
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices[0].label, QString());
        QCOMPARE(devices[0].value, 3.0);
    }

    void deviceText_data() {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("device");
        QTest::newRow("android") << "Mozilla/5.0 (Linux; Android 13; SM-A135F) AppleWebKit/537.36"
                                 << "Android 13; SM-A135F";
        // The Linux part is dropped whatever its letter case, leaving the rest of the bracket.
        QTest::newRow("letter case of Linux ignored") << "Mozilla/5.0 (X11; LINUX; x86_64)" << "X11; x86_64";
        QTest::newRow("windows") << "Mozilla/5.0 (Windows NT 10.0; Win64; x64)" << "Windows NT 10.0; Win64; x64";
        QTest::newRow("no brackets") << "curl/8.0" << "";
        // A closing bracket before the opening one, an empty agent and empty brackets all give the
        // empty text.
        QTest::newRow("closing first") << "a) b (c" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("empty brackets") << "Mozilla/5.0 () x" << "";
    }
    void deviceText() {
        QFETCH(QString, agent);
        QTEST(OrderRetrieval::deviceText(agent), "device");
        QVERIFY(!OrderRetrieval::deviceText(agent).isNull()); // stored as the empty text, not NULL
    }

    // A member missing half way: the cause names the order and the member; the orders before it stay whole.
    void failureNamesTheOrderAndKeepsEarlierRows() {
        Fixture f;
        // Two faults: a missing member, which the message names, and a total that is not a number,
        // which the message quotes.
        QJsonObject broken = waiting(21);
        broken.remove("payment_method");
        QJsonObject badNumber = waiting(22);
        badNumber["total"] = "12,34,5";
        for (const auto& [bad, member] : {std::pair{broken, QStringLiteral("payment_method")},
                                          std::pair{badNumber, QStringLiteral("12,34,5")}}) {
            try {
                // Order 20 comes before the bad order in each page.
                f.store({waiting(20), bad});
                QFAIL("the retrieval should fail");
            } catch (const Error& e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("Order %1: ").arg(bad["id"].toInt())), qPrintable(e.message()));
                QVERIFY2(e.message().contains(member), qPrintable(e.message()));
            }
        }
        // Each run left order 20 whole: two item rows, none of them from order 21 or 22.
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel")), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyitems")), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyitems where order_id in ('21','22')")), 0);
    }

    // The whole retrieval from the shop (built-in relay) and from a relay service, the request as sent.
    void retrievalThroughTheRelay_data() {
        QTest::addColumn<bool>("builtIn");
        // An empty relay string selects the built-in relay, which reads the shop's orders
        // endpoint. Otherwise the request goes to the relay service at the given address.
        QTest::newRow("built-in relay") << true;
        QTest::newRow("relay service") << false;
    }
    void retrievalThroughTheRelay() {
        QFETCH(bool, builtIn);
        Fixture f;
        // 130 waiting orders and one completed one. Neither the completed order nor the stale row
        // put into copyfromexcel may appear in the result.
        for (int i = 0; i < 130; ++i)
            f.server().putOrder(waiting(1000 + i));
        f.server().putOrder(order(5, QStringLiteral("completed"), QStringLiteral("2024-01-01T00:00:00")));
        execSql(f.db(), QStringLiteral("insert into copyfromexcel (Order_id) values ('stale')"));
        int steps = 0;
        RetrievalProgress progress;
        progress.step = [&] { ++steps; };
        const QString relay = builtIn ? QString() : f.access().website;
        const WorkingOrders w = OrderRetrieval(f.dm, f.access(), relay).run(progress);
        QCOMPARE(w.rows.size(), 130);
        // Newest first, so the highest id, 1129, leads.
        QCOMPARE(w.rows.first().orderId(), QStringLiteral("1129")); // newest first
        QCOMPARE(steps, 1 + 5 + 130 + 1);
        QCOMPARE(w.summary.orders, 130);
        QCOMPARE(w.summary.total, 130 * 63.0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel")), 130);
        // Default widths: column 0 is 65, and the hidden column 4 is 0, as columnLayout also
        // checks.
        QCOMPARE(w.columnWidths[0], 65);
        QCOMPARE(w.columnWidths[4], 0);
        if (builtIn) {
            // The built-in relay fetches the 130 orders as two GET pages of 100, filtered to
            // processing orders.
            QCOMPARE(f.gets(kOrders).size(), 2);
            QCOMPARE(f.gets(kOrders)[0].queryValue("status"), QStringLiteral("processing"));
        } else {
            const auto posts = f.server().requests();
            const auto& r = posts.last();
            QCOMPARE(r.method, QByteArray("POST"));
            QCOMPARE(r.path, QStringLiteral("/api/orders"));
            // The relay service body is fixed text with CRLF between members and the site address
            // last; no Authorization header is sent.
            QCOMPARE(r.body, QByteArray("{\"consumer_key\":\"ck_test\",\r\n\"consumer_secret\":\"cs_test\",\r\n"
                                        "\"website_name\":\"") + f.access().website.toUtf8() + "\"}");
            QCOMPARE(r.header("User-Agent"), QByteArray("PostmanRuntime/7.32.3"));
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(r.header("Content-Encoding"), QByteArray("UTF-8"));
            QVERIFY(r.header("Authorization").isEmpty());
        }
    }

    // The same through the whole retrieval, where a later page is read while the earlier one is written.
    void failureOnALaterPageKeepsTheOrdersBeforeIt() {
        Fixture f;
        // Order 1010 lacks currency. Newest first, orders 1129 down to 1011 are stored before the
        // run fails.
        for (int i = 0; i < 130; ++i) {
            QJsonObject o = waiting(1000 + i);
            if (i == 10)
                o.remove("currency");
            f.server().putOrder(o);
        }
        try {
            OrderRetrieval(f.dm, f.access(), QString()).run();
            QFAIL("the retrieval should fail");
        } catch (const Error& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Order 1010: ")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("currency")), qPrintable(e.message()));
        }
        // Newest first: 1129 down to 1011 were written, each with its item.
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel")), 119);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyitems")), 119);
        // order_id is text; with four-digit ids, the text comparison orders them like numbers.
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel where order_id <= '1010'")), 0);
    }

    // The built-in relay asks for several pages at once; page 3 of 8 hangs while the pages after it arrive: the
    // working tables hold the orders of pages 1 and 2 and nothing after, the retrieval fails with the page's
    // own message, and the next one holds every order once.
    void pageFailsWhileLaterPagesHaveArrived() {
        Fixture f;
        for (int i = 0; i < 800; ++i) // eight pages of 100, all dated alike: newest first is highest id
            f.server().putOrder(waiting(10000 + i));
        // Page 3 of the orders endpoint stalls after its headers, while other pages answer
        // normally.
        f.server().setTamper([](const demo::RecordedRequest& r, demo::TamperedAnswer& a) {
            if (r.path == kOrders && r.queryValue(QStringLiteral("page")) == u"3")
                a.stallAfterHeaders = true;
        });
        ShopAccess access = f.access();
        // A one-second stall limit keeps the test short, and four connections let later pages
        // arrive while page 3 hangs.
        access.network.stallTimeoutSeconds = 1;
        access.network.connections = 4;
        try {
            OrderRetrieval(f.dm, access, QString()).run();
            QFAIL("the retrieval should fail");
        } catch (const Error& e) {
            // The message ends with the stalled request's page query.
            QVERIFY2(e.message().startsWith(QStringLiteral("The relay service did not answer for 1 second: ")) &&
                         e.message().endsWith(QStringLiteral("page=3")),
                     qPrintable(e.message()));
        }
        QList<QString> answered;
        for (const auto& r : f.gets(kOrders))
            if (r.status == 200)
                answered << r.queryValue(QStringLiteral("page"));
        // Pages 4 and 5 were answered with status 200, yet none of their orders is written.
        QVERIFY(answered.contains(QStringLiteral("4")) && answered.contains(QStringLiteral("5")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel")), 200);
        // Pages 1 and 2 hold the 200 highest ids, 10799 down to 10600; the five-digit ids compare
        // as text like numbers.
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel where order_id >= '10600'")), 200);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyitems")), 200);

        // With the stall removed, a second run gets all 800 orders once each, newest to oldest.
        f.server().setTamper({});
        const WorkingOrders w = OrderRetrieval(f.dm, access, QString()).run();
        QCOMPARE(w.rows.size(), 800);
        QCOMPARE(w.rows.first().orderId(), QStringLiteral("10799"));
        QCOMPARE(w.rows.last().orderId(), QStringLiteral("10000"));
        QCOMPARE(f.count(QStringLiteral("select count(distinct order_id) from copyfromexcel")), 800);
    }

    // A host that strips the paging headers and answers every page with the first one: the walk ends at the
    // page that brings nothing new, each order once; a page that is short ends it at once.
    void hostWithoutPagingHeaders_data() {
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("requests");
        QTest::newRow("full page, page number ignored") << 100 << 2;
        QTest::newRow("short page") << 7 << 1;
    }
    void hostWithoutPagingHeaders() {
        QFETCH(int, orders);
        Fixture f;
        QJsonArray page;
        // A page of orders with ids counting down from 3000, returned for every request whatever
        // its page number and without paging headers.
        for (int i = 0; i < orders; ++i)
            page.append(waiting(3000 - i));
        // StubServer answers every request with the same page.
        StubServer shop([&](const RawRequest&) { return httpAnswer("200 OK", json(page)); });
        ShopAccess access = f.access();
        // The fixture's access, with the website pointed at this stub.
        access.website = shop.base();
        const bool sqlite = f.dm.engine() == Engine::Sqlite;
        if (sqlite) // the retrieval keeps its journal in memory and leaves the connection as it was
            execSql(f.db(), QStringLiteral("PRAGMA temp_store=FILE"));
        const WorkingOrders w = OrderRetrieval(f.dm, access, QString()).run();
        // After the run, temp_store still reads 1, the FILE value set above.
        if (sqlite)
            QCOMPARE(f.count(QStringLiteral("PRAGMA temp_store")), 1);
        QCOMPARE(w.rows.size(), orders);
        // The last row has the lowest id: 3000 - 100 + 1 = 2901 for a full page.
        QCOMPARE(w.rows.last().orderId(), QString::number(3000 - orders + 1));
        QCOMPARE(f.count(QStringLiteral("select count(distinct order_id) from copyfromexcel")), orders);
        // A full page needs a second request to learn that nothing new comes; a short page of 7
        // ends after one.
        QTEST(int(shop.requests().size()), "requests");
    }

    // The database refuses an order half way (its line item): nothing of that order stays, the orders before it
    // on its page and on the page before stay whole, and the cause names the order.
    void refusedWriteKeepsTheOrdersBeforeIt() {
        Fixture f;
        for (int i = 0; i < 130; ++i)
            f.server().putOrder(waiting(1000 + i));
        const bool sqlite = f.dm.engine() == Engine::Sqlite;
        // SQLite refuses through a trigger and the server engine through a check constraint; both
        // reject only the item of order 1010.
        execSql(f.db(), sqlite ? QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON copyitems WHEN "
                                                "NEW.order_id = '1010' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               : QStringLiteral("ALTER TABLE copyitems ADD CONSTRAINT refuse CHECK (order_id <> '1010')"));
        // The guard drops the refusal even when a comparison returns early, so the fixture's
        // tables are left as they were.
        const auto dropRefusal = qScopeGuard([&] {
            execSql(f.db(), sqlite ? QStringLiteral("DROP TRIGGER refuse")
                                   : QStringLiteral("ALTER TABLE copyitems DROP CONSTRAINT refuse"));
        });
        try {
            OrderRetrieval(f.dm, f.access(), QString()).run();
            QFAIL("the retrieval should fail");
        } catch (const Error& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Order 1010: ")), qPrintable(e.message()));
        }
        // As with a missing member, orders 1129 down to 1011 stay, and neither order 1010's row
        // nor its item is kept.
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel")), 119);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyitems")), 119);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel where order_id <= '1010'")), 0);
    }

    void emptyAnswerAndFailures() {
        Fixture f;
        // The shop has no orders: the stale row inserted first does not show in the result, and
        // the summary has no currency.
        execSql(f.db(), QStringLiteral("insert into copyfromexcel (Order_id) values ('stale')"));
        WorkingOrders w = OrderRetrieval(f.dm, f.access(), QString()).run();
        QVERIFY(w.rows.isEmpty());
        QCOMPARE(w.summary.orders, 0);
        QCOMPARE(w.summary.currency, QString());

        // A 503 from the orders endpoint surfaces as an Error naming the status.
        f.server().setFailure(kOrders, 503);
        try {
            OrderRetrieval(f.dm, f.access(), QString()).run();
            QFAIL("should fail");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("503")), qPrintable(e.message()));
        }
        f.server().clearFailures();
        // A malformed relay service answer also throws; the relay path is chosen by passing the
        // website.
        f.server().setMalformed(QStringLiteral("/api/orders"));
        QVERIFY_THROWS_EXCEPTION(Error, OrderRetrieval(f.dm, f.access(), f.access().website).run());
    }

    void columnLayout() {
        Fixture f;
        WorkingTables t(f.dm);
        QVector<int> widths = t.columnWidths();
        // Default widths of the first seven columns; 0 marks hidden columns 4 and 5.
        QCOMPARE(widths.mid(0, 7), (QVector<int>{65, 100, 120, 200, 0, 0, 79}));
        QCOMPARE(t.shownColumns()[4], false);
        // Showing column 4 gives it a width of 52, and hiding column 0 makes its width 0.
        t.setColumnShown(4, true);
        t.setColumnShown(0, false);
        QCOMPARE(t.columnWidths().mid(0, 5), (QVector<int>{0, 100, 120, 200, 52}));
        // Only columns wider than 0 are saved; a hidden column keeps its width.
        t.saveColumnWidths({0, 150, 0, 10});
        // Columns 1 and 3 take 150 and 10. Column 2 keeps 120 because 0 is not saved, and hidden
        // column 0 keeps its 65 for when it is shown again.
        widths = t.columnWidths();
        QCOMPARE(widths.mid(0, 4), (QVector<int>{0, 150, 120, 10}));
        t.setColumnShown(0, true);
        QCOMPARE(t.columnWidths()[0], 65);
        // A column without a row is hidden, and showing it changes nothing.
        execSql(f.db(), QStringLiteral("delete from HiddenColumns000 where ColumnIndex = 23"));
        QCOMPARE(t.columnWidths()[23], 0);
        QCOMPARE(t.shownColumns()[23], false);
        // Showing it inserts no row, so it stays hidden.
        t.setColumnShown(23, true);
        QCOMPARE(f.count(QStringLiteral("select count(*) from HiddenColumns000 where ColumnIndex = 23")), 0);
    }

    // One request per order in the given order; a failure stops the run with the orders before it done.
    void statusActions() {
        Fixture f;
        for (qint64 id : {31, 32, 33})
            f.server().putOrder(waiting(id));
        QStringList applied;
        // record receives each order's index in the given list and the resulting status.
        const auto record = [&](int i, const QString& status) { applied << QString::number(i) + status; };
        // Orders 31 and 33 are put on hold with one PUT each, in list order, each with a JSON
        // status body.
        applyStatusAction(f.access(), StatusAction::OnHold, {"31", "33"}, record);
        QCOMPARE(applied, (QStringList{"0on-hold", "1on-hold"}));
        auto requests = f.server().requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].method, QByteArray("PUT"));
        QCOMPARE(requests[0].path, kOrders + QStringLiteral("/31"));
        QCOMPARE(requests[0].body, QByteArray("{\"status\":\"on-hold\"}"));
        QCOMPARE(requests[0].header("User-Agent"), QByteArray("Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.8.1.4) Gecko/20070531"));
        // No Content-Encoding header is sent here, unlike the relay service request.
        QVERIFY(requests[0].header("Content-Encoding").isEmpty());
        QCOMPARE(requests[1].path, kOrders + QStringLiteral("/33"));
        QCOMPARE(f.server().order(33)->value("status").toString(), QStringLiteral("on-hold"));

        f.server().clearRequests();
        applied.clear();
        try {
            // Trash sends a DELETE for 32 without force. 999 is unknown, so the 404 stops the run,
            // and 31 is never sent.
            applyStatusAction(f.access(), StatusAction::Trash, {"32", "999", "31"}, record);
            QFAIL("should fail");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("404")), qPrintable(e.message()));
        }
        // Only index 0, order 32, was applied, as deleted; 31 keeps the on-hold status from the
        // first run.
        QCOMPARE(applied, QStringList{"0deleted"});
        requests = f.server().requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].method, QByteArray("DELETE"));
        QCOMPARE(requests[0].queryValue("force"), QStringLiteral("false"));
        QCOMPARE(f.server().order(32)->value("status").toString(), QStringLiteral("trash"));
        QCOMPARE(f.server().order(31)->value("status").toString(), QStringLiteral("on-hold"));
    }

    // With the integration on, the accounting database gets a copy of both working tables.
    void accountingCopy() {
        Fixture f;
        // The integration flag and a second database: on a server engine a new database named
        // after the fixture's, otherwise a SQLite file.
        ConnectionParams p = f.engineParams();
        p.cbIsIntegrated = 1;
        p.database = TestEngine::isServer() ? f.serverDatabase + QStringLiteral("_acc") : QStringLiteral("acc.db");
        if (TestEngine::isServer())
            TestEngine::onMaster(QStringLiteral("CREATE DATABASE [%1]").arg(p.database));
        // Drop removes the server database when the test leaves scope, also after a failing
        // comparison; on SQLite its name is empty and it does nothing.
        struct Drop {
            QString name;
            ~Drop() {
                if (!name.isEmpty())
                    TestEngine::dropDatabase(name);
            }
        } drop{TestEngine::isServer() ? p.database : QString()};
        if (!TestEngine::isServer()) { // an empty file is an empty SQLite database
            // Created in the fixture's home folder.
            QFile file(f.dir.path() + QStringLiteral("/home/acc.db"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The parameters are saved and the connections closed and tested, then reopened as at
        // startup so the accounting connection exists.
        f.dm.saveConnectionParams(p);
        f.dm.closeConnections();
        QVERIFY(testConnection(f.dm, p, true, [](NoticeKind, const QString&) {}).succeeded);
        f.dm.openAtStartup();
        QVERIFY(f.dm.isIntegratedWithAlameen());
        // A row already in the accounting copy must be replaced, not kept, leaving two items
        // afterwards.
        execSql(f.dm.accounting(), QStringLiteral("insert into copyitems (order_id) values ('old')"));
        f.server().putOrder(waiting(41));
        f.server().putOrder(waiting(42));
        OrderRetrieval(f.dm, f.access(), QString()).run();
        QCOMPARE(scalar(f.dm.accounting(), QStringLiteral("select count(*) from copyfromexcel")).toInt(), 2);
        QCOMPARE(scalar(f.dm.accounting(), QStringLiteral("select count(*) from copyitems")).toInt(), 2);
        QCOMPARE(scalar(f.dm.accounting(), QStringLiteral("select order_total from copyfromexcel where order_id='42'")).toString(),
                 QStringLiteral("63.00"));
        f.dm.closeConnections();
        f.dm.configure(f.engineParams()); // the fixture drops its own database
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestOrders)
#include "tst_orders.moc"
