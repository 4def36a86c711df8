// An order's tax invoice from the working tables: the seller and amount values handed to templates, and the
// QR code read back from the rendered receipt.

#include "config/datamodule.h"
#include "config/settingsservice.h"
#include "db/sqlexec.h"
#include "orders/orderretrieval.h"
#include "orders/workingorders.h"
#include "report/invoice/invoicereport.h"
#include "report/render/renderer.h"
#include "report/render/reportfonts.h"
#include "support/qrdecoder.h"
#include "support/testhome.h"
#include "templates/templatefiles.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

using namespace quillerby;

namespace {

struct Home : testing::TestHome {
    // One waiting order as the retrieval stores it: amounts formatted with grouping.
    void addOrder(const QString& total, const QString& tax) {
        execSql(
            dm.local(),
            QStringLiteral(
                "insert into copyfromexcel (Order_id, Post_date, Order_total, Tax_total, Order_shipping) "
                "values ('77', :d, :t, :x, '0.00')"),
            {{"d", dm.dateParameter(QStringLiteral("2024-03-05T14:42:09"), QStringLiteral("date_created"))},
             {"t", total},
             {"x", tax}});
        execSql(dm.local(),
                QStringLiteral("insert into copyitems (Order_id, Qty, Price, Line_total, Item_name) "
                               "values ('77', '1', '10.00', '10.00', 'Lamp')"));
    }
    QVariantMap head() {
        const InvoiceRows rows = WorkingTables(dm).invoiceHead(QStringLiteral("77"));
        QVariantMap out;
        for (int i = 0; i < rows.fields.size(); ++i)
            out[rows.fields[i]] = rows.rows.value(0).value(i);
        return out;
    }
    report::PreparedDocument receipt() {
        WorkingTables tables(dm);
        const InvoiceRows head = tables.invoiceHead(QStringLiteral("77"));
        const InvoiceRows items = tables.invoiceItems(QStringLiteral("77"));
        return report::prepareInvoice(report::builtInReceipt(), {head.fields, head.rows},
                                      {items.fields, items.rows});
    }
};

// One order as the relay hands it over: a line of two items of `items` gross (the shop's "total" of the line,
// after any discount) with its tax, shipping and its tax, the discount, and the fee lines ("name:total:tax"
// each). The order's total is worked out as the shop works it out: items + shipping + fees + every tax.
QByteArray relayOrder(int id, double items, double itemTax, double shipping, double shippingTax,
                      double discount, const QStringList& fees) {
    const auto money = [](double v) { return QString::number(v, 'f', 2); };
    QJsonArray feeLines;
    double feeTotal = 0, feeTax = 0;
    for (const QString& f : fees) {
        const QStringList parts = f.split(QLatin1Char(':'));
        feeLines.append(QJsonObject{{"name", parts[0]}, {"total", parts[1]}, {"total_tax", parts[2]}});
        feeTotal += parts[1].toDouble();
        feeTax += parts[2].toDouble();
    }
    const double tax = itemTax + shippingTax + feeTax;
    QJsonObject order{{"id", id},
                      {"currency", "SAR"},
                      {"status", "processing"},
                      {"date_created", "2024-03-05T14:42:09"},
                      {"customer_note", ""},
                      {"total", money(items + shipping + feeTotal + tax)},
                      {"shipping_total", money(shipping)},
                      {"shipping_tax", money(shippingTax)},
                      {"discount_total", money(discount)},
                      {"discount_tax", "0.00"},
                      {"payment_method", "cod"},
                      {"customer_user_agent", ""},
                      {"cart_tax", money(itemTax)},
                      {"total_tax", money(tax)},
                      {"line_items", QJsonArray{QJsonObject{{"sku", "LAMP"},
                                                            {"quantity", 2},
                                                            {"price", items / 2},
                                                            {"total", money(items)},
                                                            {"total_tax", money(itemTax)},
                                                            {"name", QString::fromUtf8("مصباح مكتب")}}}},
                      {"billing", QJsonObject{{"first_name", "Ann"},
                                              {"last_name", "Lee"},
                                              {"state", ""},
                                              {"city", "Riyadh"},
                                              {"postcode", ""},
                                              {"country", "SA"},
                                              {"address_1", "12 King Fahd Road"},
                                              {"address_2", ""},
                                              {"phone", "0500000001"},
                                              {"email", "ann@example.com"}}}};
    if (!fees.isEmpty())
        order.insert("fee_lines", feeLines);
    return QJsonDocument(QJsonArray{order}).toJson(QJsonDocument::Compact);
}

// The amounts of an invoice's totals block as pdftotext reads them off the page (-layout keeps a label and
// its amount on one line): the lines above the total by label, and the total.
struct PrintedTotals {
    QMap<QString, double> lines; // "items", "shipping", "fees", "vat"
    double total = -1;
    QString text;
};

PrintedTotals printedTotals(const QString& pdf) {
    PrintedTotals out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return out;
    out.text = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(?:,\\d{3})*\\.\\d{2}"));
    for (const QString& line : out.text.split(QLatin1Char('\n'))) {
        QRegularExpressionMatchIterator it = amount.globalMatch(line);
        QString last;
        while (it.hasNext())
            last = it.next().captured();
        if (last.isEmpty())
            continue;
        const double value = QString(last).remove(QLatin1Char(',')).toDouble();
        const QString t = line.trimmed();
        QString key;
        if (t.contains(QLatin1String("Total Amount Before VAT")))
            key = QStringLiteral("items");
        else if (t.contains(QLatin1String("Order Shipping")))
            key = QStringLiteral("shipping");
        else if (t.startsWith(QLatin1String("Fees:")))
            key = QStringLiteral("fees");
        else if (t.contains(QLatin1String("VAT")) && !t.contains(QLatin1String("Registration")))
            key = QStringLiteral("vat");
        else if (t.startsWith(QLatin1String("Total")))
            out.total = value;
        if (!key.isEmpty())
            // A line printed twice counts as a fault of its own.
            out.lines[key] = out.lines.contains(key) ? qQNaN() : value;
    }
    return out;
}

} // namespace

class TestTaxInvoice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(quillerby::report::registerReportFonts()); }
    // Whatever an order holds (fees, a discount, shipping, taxes worked out by the shop or by the program),
    // every invoice design prints lines above its total that add up to it, read back from the PDF's text;
    // the fee line is there exactly when the order has fees, with their names.
    void printedLinesAddUpToTheTotal_data() {
        QTest::addColumn<bool>("programTaxes");
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("fees");
        QTest::addColumn<QStringList>("feeNames");
        const QStringList none;
        const QStringList wrap{"Gift wrap:10.00:1.50"};
        const QStringList two{"Gift wrap:10.00:1.50", "Cash on delivery:5.00:0.75"};
        // The shop's taxes: 15 % on items, shipping and fees.
        QTest::newRow("shop taxes, no fee")
            << false << relayOrder(1, 100, 15, 20, 3, 0, none) << 138.0 << 0.0 << none;
        QTest::newRow("shop taxes, one fee")
            << false << relayOrder(2, 100, 15, 20, 3, 0, wrap) << 149.5 << 10.0 << QStringList{"Gift wrap"};
        QTest::newRow("shop taxes, two fees") << false << relayOrder(3, 100, 15, 20, 3, 0, two) << 155.25
                                              << 15.0 << QStringList{"Gift wrap", "Cash on delivery"};
        QTest::newRow("shop taxes, discount and fee")
            << false << relayOrder(4, 90, 13.5, 20, 3, 10, wrap) << 138.0 << 10.0 << QStringList{"Gift wrap"};
        QTest::newRow("shop taxes, grouped amounts")
            << false << relayOrder(5, 1234.56, 185.18, 25, 3.75, 0, wrap) << 1459.99 << 10.0
            << QStringList{"Gift wrap"};
        QTest::newRow("shop taxes, no shipping, a fee taken off")
            << false << relayOrder(6, 100, 15, 0, 0, 0, {"Loyalty:-5.00:-0.75"}) << 109.25 << -5.0
            << QStringList{"Loyalty"};
        // The program's taxes (15 %, shipping taxed too): the shop sends gross amounts and no tax.
        QTest::newRow("program taxes, no fee")
            << true << relayOrder(7, 115, 0, 23, 0, 0, none) << 138.0 << 0.0 << none;
        QTest::newRow("program taxes, one fee")
            << true << relayOrder(8, 115, 0, 23, 0, 0, {"Gift wrap:11.50:0"}) << 149.5 << 11.5
            << QStringList{"Gift wrap"};
        QTest::newRow("program taxes, two fees and a discount")
            << true << relayOrder(9, 103.5, 0, 23, 0, 11.5, {"Gift wrap:11.50:0", "Cash on delivery:5.75:0"})
            << 143.75 << 17.25 << QStringList{"Gift wrap", "Cash on delivery"};
        // Net amounts that are not whole cents.
        QTest::newRow("program taxes, split cents")
            << true << relayOrder(10, 99.99, 0, 10, 0, 0, {"Gift wrap:1.99:0"}) << 111.98 << 1.99
            << QStringList{"Gift wrap"};
    }
    void printedLinesAddUpToTheTotal() {
        QFETCH(bool, programTaxes);
        QFETCH(QByteArray, order);
        QFETCH(double, total);
        QFETCH(double, fees);
        QFETCH(QStringList, feeNames);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        Home h;
        QVERIFY(h.setUp());
        SettingsService(h.dm).updateSeller(QStringLiteral("Bobs Records"), QStringLiteral("300000000000003"),
                                           QString::fromUtf8("تسجيلات بوب"));
        SettingsService(h.dm).setProgramProcessesTax(programTaxes);
        if (programTaxes)
            execSql(h.dm.local(), h.dm.catalogue().statement(QStringLiteral("tax_insert")),
                    {{"name", "VAT"}, {"rate", 15}, {"priority", 1}, {"compound", 0}, {"shipping", 1}});
        const QList<WorkingOrderRow> rows = OrderRetrieval(h.dm, ShopAccess{}, QString()).store(order, {});
        QCOMPARE(rows.size(), 1);
        const WorkingTables tables(h.dm);
        const InvoiceRows head = tables.invoiceHead(rows[0].orderId());
        const InvoiceRows items = tables.invoiceItems(rows[0].orderId());
        const auto field = [&](const char* name) {
            return head.rows.value(0).value(int(head.fields.indexOf(QLatin1String(name)))).toString();
        };
        // The first fee line's own column stays as the shop sent it.
        const QJsonObject sent = QJsonDocument::fromJson(order).array().at(0).toObject();
        const QString firstFee = sent.value("fee_lines").toArray().at(0).toObject().value("total").toString();
        QCOMPARE(field("order_fee"), feeNames.isEmpty() ? QStringLiteral("0.00") : firstFee);
        QCOMPARE(field("order_fee_names"), feeNames.join(QStringLiteral(", ")));

        QTemporaryDir dir;
        QList<QPair<QString, report::Report>> designs{
            {QStringLiteral("built-in receipt"), report::builtInReceipt()}};
        for (const char* file : {"A4 Design.fr3", "Thermal paper size.fr3"}) {
            const QString path = dir.filePath(QLatin1String(file));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(templatefiles::shippedTemplate(QLatin1String(file)));
            f.close();
            designs.append({QLatin1String(file), report::Report::load(path)});
        }
        for (const auto& [name, design] : designs) {
            const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
            report::exportPdf(
                report::prepareInvoice(design, {head.fields, head.rows}, {items.fields, items.rows}), pdf);
            const PrintedTotals printed = printedTotals(pdf);
            const QString where = name + QStringLiteral(":\n") + printed.text;
            QVERIFY2(std::abs(printed.total - total) < 0.005, qPrintable(where));
            double sum = 0;
            for (double v : printed.lines)
                sum += v;
            QVERIFY2(std::abs(sum - total) < 0.005,
                     qPrintable(QStringLiteral("the lines add up to %1 in ").arg(sum) + where));
            for (const char* line : {"items", "shipping", "vat"})
                QVERIFY2(printed.lines.contains(QLatin1String(line)), qPrintable(line + where));
            QVERIFY2(printed.lines.contains(QStringLiteral("fees")) == !feeNames.isEmpty(),
                     qPrintable(where));
            if (!feeNames.isEmpty()) {
                QVERIFY2(std::abs(printed.lines.value(QStringLiteral("fees")) - fees) < 0.005,
                         qPrintable(where));
                QVERIFY2(printed.text.contains(feeNames.first()), qPrintable(where));
            }
        }
    }

    void headOffersTheQrValues() {
        Home h;
        QVERIFY(h.setUp());
        SettingsService(h.dm).updateSeller(QStringLiteral("Bobs Records"), QStringLiteral("310122393500003"));
        h.addOrder(QStringLiteral("1,234,567.89"), QStringLiteral("161,027.98"));
        const QVariantMap head = h.head();
        QCOMPARE(head.value("seller_name").toString(), QStringLiteral("Bobs Records"));
        QCOMPARE(head.value("vat_registration_number").toString(), QStringLiteral("310122393500003"));
        QCOMPARE(head.value("invoice_time").toString(), QStringLiteral("2024-03-05T14:42:09Z"));
        QCOMPARE(head.value("invoice_total").toDouble(), 1234567.89);
        QCOMPARE(head.value("vat_total").toDouble(), 161027.98);
        // The fields before them are unchanged.
        QCOMPARE(head.value("order_total").toString(), QStringLiteral("1,234,567.89"));
        QCOMPARE(head.value("order_id").toString(), QStringLiteral("77"));
    }

    // The whole road: settings and a stored order with grouped amounts, the built-in receipt rendered to a
    // PNG, the code read back by a QR reader. The expected text was worked out apart from the program.
    void renderedReceiptCarriesTheCode() {
        Home h;
        QVERIFY(h.setUp());
        SettingsService(h.dm).updateSeller(QString::fromUtf8("شركة التوريدات"),
                                           QStringLiteral("300000000000003"));
        h.addOrder(QStringLiteral("1,234,567.89"), QStringLiteral("161,027.98"));
        const report::PreparedDocument doc = h.receipt();
        QCOMPARE(doc.itemsNamed(0, "SellerName").value(0).text, QString::fromUtf8("شركة التوريدات"));
        QCOMPARE(doc.itemsNamed(0, "SellerVatNumber").value(0).text,
                 QStringLiteral("VAT Registration No: 300000000000003"));
        QString error;
        const QStringList codes = testing::decodeQrCodes(report::renderPage(doc.pages.last(), 150), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(
            codes,
            QStringList{"ARvYtNix2YPYqSDYp9mE2KrZiNix2YrYr9in2KoCDzMwMDAwMDAwMDAwMDAwMwMUMjAyNC0wMy0wNVQxND"
                        "o0MjowOVoECjEyMzQ1NjcuODkFCTE2MTAyNy45OA=="});

        // Without a VAT number the receipt prints no code.
        SettingsService(h.dm).updateSeller(QString::fromUtf8("شركة التوريدات"), QString());
        const report::PreparedDocument without = h.receipt();
        QCOMPARE(testing::decodeQrCodes(report::renderPage(without.pages.last(), 150), &error),
                 QStringList());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Nor the label of a number that is not there.
        QVERIFY(without.itemsNamed(0, "SellerVatNumber").isEmpty());
        QVERIFY(!doc.itemsNamed(0, "SellerVatNumber").isEmpty());
    }
};

QUILLERBY_TEST_MAIN_IMPL(TestTaxInvoice, QGuiApplication)

#include "tst_taxinvoice.moc"
