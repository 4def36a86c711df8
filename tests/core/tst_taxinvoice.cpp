// An order's tax invoice from the working tables: the seller and amount values handed to templates, and the
// QR code read back from the rendered receipt.

#include "config/datamodule.h"
#include "config/settingsservice.h"
#include "db/sqlexec.h"
#include "orders/workingorders.h"
#include "report/invoice/invoicereport.h"
#include "report/render/renderer.h"
#include "support/qrdecoder.h"
#include "support/testhome.h"

#include <QGuiApplication>
#include <QtTest>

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

} // namespace

class TestTaxInvoice : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(doc.itemsNamed(0, "Seller1").value(0).text, QString::fromUtf8("شركة التوريدات"));
        QCOMPARE(doc.itemsNamed(0, "Seller7").value(0).text,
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
        QCOMPARE(without.itemsNamed(0, "Seller7").value(0).text, QStringLiteral("VAT Registration No: "));
    }
};

QUILLERBY_TEST_MAIN_IMPL(TestTaxInvoice, QGuiApplication)

#include "tst_taxinvoice.moc"
