// The tax invoice QR code: its TLV content, the QR code object of templates, and how it is drawn.

#include "core/common/error.h"
#include "report/invoice/invoicereport.h"
#include "report/io/templatefile.h"
#include "report/layout/reportrunner.h"
#include "report/qr/taxinvoiceqr.h"
#include "report/render/renderer.h"
#include "report/render/reportfonts.h"
#include "reportfixture.h"
#include "support/qrdecoder.h"

#include <QGuiApplication>
#include <QtTest>

using namespace quillerby::report;
using quillerby::Error;
using namespace reporttest;

namespace {

const QStringList kHeadFields{"seller_name", "vat_registration_number", "invoice_time", "invoice_total",
                              "vat_total"};

ReportObject qrObject(const QString& content, double size = 30) {
    ReportObject o;
    o.kind = ReportObject::Kind::QrCode;
    o.name = "Qr";
    o.geometry = {5, 5, size, size, Unit::Mm};
    o.text = content;
    return o;
}

// A one-page report whose title holds `objects`, laid out over an "order head" of one row.
PreparedDocument prepareTitle(const QList<ReportObject>& objects, const QVariantList& head) {
    Report r;
    r.pages = {page(80, 80, 0, {band(BandType::ReportTitle, 60, objects)})};
    ReportRunner run;
    run.addDataset("order head", std::make_shared<MemoryDataset>(kHeadFields, QList<QVariantList>{head}));
    return run.prepare(r);
}

QString evaluateQr(const QVariantList& head) {
    const PreparedDocument doc =
        prepareTitle({reporttest::text("Content", invoiceQrExpression(), 0, 0, 80, 5)}, head);
    return doc.itemsNamed(0, "Content").value(0).text;
}

} // namespace

class TestInvoiceQr : public QObject {
    Q_OBJECT

private slots:
    // ZATCA_QR over the "order head" values, as the invoices use it. The expected texts were worked out
    // apart from the program; the first is the authority's own published example.
    void content_data() {
        QTest::addColumn<QVariantList>("head");
        QTest::addColumn<QString>("expected"); // base64, or the start of the error
        const QString time = "2024-03-05T14:42:09Z";
        QTest::newRow("published example")
            << QVariantList{"Bobs Records", "310122393500003", "2022-04-25T15:30:00Z", 1000.0, 150.0}
            << "AQxCb2JzIFJlY29yZHMCDzMxMDEyMjM5MzUwMDAwMwMUMjAyMi0wNC0yNVQxNTozMDowMFoEBzEwMDAuMDAFBjE1MC4wM"
               "A==";
        // 14 letters, 27 bytes: the length byte counts bytes. Amounts of seven figures carry no grouping.
        QTest::newRow("arabic seller, large amounts")
            << QVariantList{QString::fromUtf8("شركة التوريدات"), "300000000000003", time, 1234567.891,
                            161027.975}
            << "ARvYtNix2YPYqSDYp9mE2KrZiNix2YrYr9in2KoCDzMwMDAwMDAwMDAwMDAwMwMUMjAyNC0wMy0wNVQxNDo0MjowOVoEC"
               "jEyMzQ1Nj"
               "cuODkFCTE2MTAyNy45OA==";
        QTest::newRow("plain decimal texts, zero VAT")
            << QVariantList{QString::fromUtf8("متجر"), "399999999999993", time, "1234.5", "0"}
            << "AQjZhdiq2KzYsQIPMzk5OTk5OTk5OTk5OTkzAxQyMDI0LTAzLTA1VDE0OjQyOjA5WgQHMTIzNC41MAUEMC4wMA==";
        QTest::newRow("a date-time value is written in UTC")
            << QVariantList{"Bobs Records", "310122393500003",
                            QDateTime(QDate(2022, 4, 25), QTime(18, 30), QTimeZone(3 * 3600)), 1000, 150}
            << "AQxCb2JzIFJlY29yZHMCDzMxMDEyMjM5MzUwMDAwMwMUMjAyMi0wNC0yNVQxNTozMDowMFoEBzEwMDAuMDAFBjE1MC4wM"
               "A==";
        QTest::newRow("no VAT number, no code") << QVariantList{"Bobs Records", "", time, 1000, 150} << "";
        // 127 Arabic letters and one Latin: 255 bytes, the most a record holds.
        const QString longest = QString(127, QChar(0x0634)) + "x";
        QTest::newRow("255 bytes fit")
            << QVariantList{longest, "300000000000003", time, 1, 0}
            << QString::fromLatin1(
                   taxInvoiceTlv({longest, "300000000000003", time, "1.00", "0.00"}).toBase64());
        QTest::newRow("256 bytes are refused, not cut")
            << QVariantList{QString(128, QChar(0x0634)), "300000000000003", time, 1, 0}
            << "error: Content: the seller name is 256 bytes long in UTF-8; the tax invoice QR code allows "
               "255";
        QTest::newRow("grouped text is not a plain amount")
            << QVariantList{"S", "300000000000003", time, "1,234.50", 0}
            << "error: Content: the invoice total \"1,234.50\" is not a number";
        QTest::newRow("a missing total is no zero")
            << QVariantList{"S", "300000000000003", time, QVariant(), 0}
            << "error: Content: the invoice total \"\" is not a number";
    }
    void content() {
        QFETCH(QVariantList, head);
        QFETCH(QString, expected);
        if (expected.startsWith("error: ")) {
            try {
                evaluateQr(head);
                QFAIL("no error");
            } catch (const Error& e) {
                QVERIFY2(e.message().startsWith(expected.mid(7)), qPrintable(e.message()));
            }
            return;
        }
        QCOMPARE(evaluateQr(head), expected);
    }

    // The records themselves, byte by byte, for the case the length byte is easiest to get wrong.
    void recordsAreTagLengthValue() {
        const QByteArray tlv = taxInvoiceTlv({QString::fromUtf8("مَ"), "3", "t", "1.00", ""});
        QCOMPARE(tlv.toHex(' '), QByteArray("01 04 d9 85 d9 8e 02 01 33 03 01 74 04 04 31 2e 30 30 05 00"));
    }

    void fileRoundTrip() {
        ReportObject qr = qrObject(invoiceQrExpression(), 25.5);
        qr.qrLevel = QLatin1Char('Q');
        ReportObject plain = qrObject("[order head.\"seller_name\"]");
        plain.name = "Plain";
        Report r;
        r.pages = {page(80, 80, 0, {band(BandType::Summary, 40, {qr, plain})})};
        const QByteArray xml = writeTemplate(r);
        QVERIFY2(xml.contains("<qrcode name=\"Plain\" x=\"5\" y=\"5\" w=\"30\" h=\"30\">[order "
                              "head.&quot;seller_name&quot;]</qrcode>"),
                 xml.constData());
        QVERIFY(xml.contains("level=\"Q\""));
        QVERIFY(readTemplate(xml, "x.fr3") == r);

        for (const char* bad : {"<qrcode level=\"L\"/>", "<qrcode level=\"m\"/>", "<qrcode size=\"9\"/>"}) {
            const QByteArray file =
                QByteArray("<report><page><band type=\"title\">") + bad + "</band></page></report>";
            QVERIFY_THROWS_EXCEPTION(Error, readTemplate(file, "bad.fr3"));
        }
    }

    // Drawn on a page and read back by a QR reader: exactly the content, at print and at screen resolution,
    // and with nothing but black and white in the code (no blurred module edges).
    void readsBackFromTheRenderedPage_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QChar>("level");
        QTest::newRow("150 dpi, M") << 150.0 << QChar('M');
        QTest::newRow("96 dpi, H") << 96.0 << QChar('H');
        QTest::newRow("300 dpi, Q") << 300.0 << QChar('Q');
    }
    void readsBackFromTheRenderedPage() {
        QFETCH(double, dpi);
        QFETCH(QChar, level);
        ReportObject qr = qrObject(invoiceQrExpression());
        qr.qrLevel = level;
        const QVariantList head{QString::fromUtf8("شركة التوريدات"), "300000000000003",
                                "2024-03-05T14:42:09Z", 1234567.89, 161027.98};
        const PreparedDocument doc = prepareTitle({qr}, head);
        const PreparedItem item = doc.itemsNamed(0, "Qr").value(0);
        QCOMPARE(item.kind, PreparedItem::Kind::QrCode);
        const QImage image = renderPage(doc.pages[0], dpi);
        QString error;
        const QStringList codes = quillerby::testing::decodeQrCodes(image, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(codes, QStringList{evaluateQr(head)});

        const double dotsPerMm = dpi / 25.4;
        const QRect box = QRectF(item.rect.topLeft() * dotsPerMm, item.rect.size() * dotsPerMm).toRect();
        QRect dark;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb p = image.pixel(x, y) & 0xffffff;
                if (p != 0 && p != 0xffffff)
                    QFAIL(qPrintable(QString("grey pixel %1 at %2,%3").arg(p, 6, 16).arg(x).arg(y)));
                if (p == 0)
                    dark |= QRect(x, y, 1, 1);
            }
        // The quiet zone: four light modules on every side of the symbol, inside the box.
        const int side = int(std::lround(std::sqrt(double(item.imageData.size()))));
        const double quiet = 4 * box.width() / (side + 8.0);
        QVERIFY2(dark.left() >= box.left() + quiet - 1 && dark.right() <= box.right() - quiet + 1 &&
                     dark.top() >= box.top() + quiet - 1 && dark.bottom() <= box.bottom() - quiet + 1,
                 qPrintable(QString("symbol %1,%2 %3x%4 in box %5,%6 %7x%8, quiet zone %9 px")
                                .arg(dark.left())
                                .arg(dark.top())
                                .arg(dark.width())
                                .arg(dark.height())
                                .arg(box.left())
                                .arg(box.top())
                                .arg(box.width())
                                .arg(box.height())
                                .arg(quiet)));
    }

    // Without a VAT number the place stays empty on the page; a content no QR code can hold names the object.
    void emptyAndOversizedContent() {
        const QVariantList head{"Bobs Records", "", "2024-03-05T14:42:09Z", 1000, 150};
        const PreparedDocument doc = prepareTitle({qrObject(invoiceQrExpression())}, head);
        const QImage image = renderPage(doc.pages[0], 150);
        QImage white(image.size(), image.format());
        white.fill(Qt::white);
        QCOMPARE(image, white);

        try {
            prepareTitle({qrObject(QString(3000, 'x'))}, head);
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Qr: The QR code cannot hold 3000 bytes of text"));
        }
    }

    // The prepared report keeps the code: saved and loaded, it draws the same.
    void preparedFileKeepsTheCode() {
        const QVariantList head{"Bobs Records", "310122393500003", "2022-04-25T15:30:00Z", 1000, 150};
        const PreparedDocument doc = prepareTitle({qrObject(invoiceQrExpression())}, head);
        QTemporaryDir dir;
        doc.save(dir.filePath("x.qpd"));
        const PreparedDocument back = PreparedDocument::load(dir.filePath("x.qpd"));
        QVERIFY(back == doc);
        QCOMPARE(renderPage(back.pages[0], 96), renderPage(doc.pages[0], 96));
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!registerReportFonts())
        return 1;
    TestInvoiceQr t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_invoiceqr.moc"
