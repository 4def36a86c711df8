// The three sales reports: their data on both engines, the monthly report's run-time columns and its
// template file, as prepared documents.

#include "analytics/salesreportdata.h"
#include "analytics/salesreportviewer.h"
#include "common/error.h"
#include "reports/previewwindow.h"
#include "db/schema.h"
#include "report/render/reportfonts.h"
#include "report/sales/salesreports.h"
#include "support/reporthistory.h"
#include "support/scriptedprompter.h"
#include "support/testengine.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

// Test fixture built on TestHome whose constructor stops the whole run with qFatal when setUp
// fails; tests read the messages shown through its ScriptedPrompter by calling texts() and shown.
struct Home : TestHome {
    ScriptedPrompter prompter;
    Home() {
        if (!setUp())
            qFatal("set-up failed");
    }
    // Forwards to addHistoryOrder on this home's dm, so each test can write orders without naming
    // the data manager.
    void add(const HistoryOrder& o) { addHistoryOrder(dm, o); }
    // Each year: January 100 + 20 (shipping 10 + 2), March 50 (shipping 5); a processing order that counts
    // nowhere.
    void addYears(const QList<int>& years) {
        // Ids run on across years rather than restarting, so every order gets a distinct id: two
        // years give ids 1 to 8.
        int id = 1;
        for (int y : years) {
            const QString year = QString::number(y);
            HistoryOrder o{QString::number(id++), "a@x", year + "-01-10T10:00:00", "A", "100.00"};
            o.shipping = "10.00";
            add(o);
            o = {QString::number(id++), "b@x", year + "-01-20T10:00:00", "B", "20.00"};
            o.shipping = "2.00";
            add(o);
            o = {QString::number(id++), "a@x", year + "-03-10T10:00:00", "A", "50.00"};
            o.shipping = "5.00";
            add(o);
            // The sixth field marks this order "processing", so February gets no completed order
            // and no row, and its 999.00 reaches no total.
            o = {QString::number(id++), "a@x", year + "-02-10T10:00:00", "A", "999.00", "processing"};
            add(o);
        }
        // Called once all orders are in place; the test that builds its own history makes the same
        // call after adding its order.
        SchemaInstaller(dm.catalogue()).createMonthTotalsView(dm.local(), true);
    }
};

// Collects the text of each item that itemsNamed returns for 0 and `name`, in the order it returns
// them.
QStringList texts(const report::PreparedDocument& doc, const QString& name) {
    QStringList out;
    for (const auto& item : doc.itemsNamed(0, name))
        out << item.text;
    return out;
}

// Texts of every item whose template object's name starts with `prefix`, in document order.
QList<report::PreparedItem> bandItems(const report::PreparedDocument& doc, const QString& prefix) {
    // Reads pages.value(0), so a document without pages yields an empty list instead of failing;
    // items of any kind other than Text are dropped even when their name matches the prefix.
    QList<report::PreparedItem> out;
    for (const auto& item : doc.pages.value(0).items)
        if (item.name.startsWith(prefix) && item.kind == report::PreparedItem::Kind::Text)
            out << item;
    return out;
}

// Millimetres per pixel at 96 pixels per inch and 25.4 mm per inch, about 0.2646; 100 px is about
// 26.46 mm.
constexpr double kPxToMm = 25.4 / 96;

} // namespace

class TestSalesReports : public QObject {
    Q_OBJECT
private slots:
    // Every test prepares documents, so fonts are registered once before any of them; when
    // registration fails, QtTest runs none of the test functions.
    void initTestCase() { QVERIFY(quillerby::report::registerReportFonts()); }
    // Each row gives the years to add and the expected column headers: "Month" followed by a sales
    // and a shipping column per year, in year order.
    void monthlyColumnsFollowTheYears_data() {
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("one year") << QList<int>{2024}
                                  << QStringList{"Month", "2024 Sales", "2024 shipping Fee"};
        QTest::newRow("three years") << QList<int>{2022, 2023, 2024} << QStringList{"Month",
                                                                                    "2022 Sales",
                                                                                    "2022 shipping Fee",
                                                                                    "2023 Sales",
                                                                                    "2023 shipping Fee",
                                                                                    "2024 Sales",
                                                                                    "2024 shipping Fee"};
    }
    void monthlyColumnsFollowTheYears() {
        QFETCH(QList<int>, years);
        QFETCH(QStringList, headers);
        // A fresh home per data row, so the years of one row never appear in another.
        Home h;
        h.addYears(years);
        SalesReportViewer viewer(h.dm, h.prompter);
        const report::PreparedDocument doc = viewer.monthlyDocument();
        QCOMPARE(doc.pages.size(), 1);

        const auto ch = bandItems(doc, "ch");
        QStringList chTexts;
        for (const auto& item : ch)
            chTexts << item.text;
        QCOMPARE(chTexts, headers);
        // Column i sits at 5 px (i = 1, 80 wide: it ends where column 2 begins, so that no neighbour covers
        // its text), then at 100 i - 115 px, 100 wide; the page margin is 10 mm.
        for (int i = 1; i <= ch.size(); ++i) {
            // Worked values: i = 1 gives left 5 and width 80, ending at 85; i = 2 gives 100 * 2 -
            // 115 = 85 px, or 10 + 85 * 0.2646 = 32.49 mm; i = 3 gives 185 px. The tolerance is
            // 0.01 mm.
            const double left = i == 1 ? 5 : 100.0 * i - 115, width = i == 1 ? 80 : 100;
            QVERIFY2(qAbs(ch[i - 1].rect.left() - (10 + left * kPxToMm)) < 0.01, qPrintable(ch[i - 1].text));
            QVERIFY2(qAbs(ch[i - 1].rect.width() - width * kPxToMm) < 0.01, qPrintable(ch[i - 1].text));
            QCOMPARE(ch[i - 1].fill, QColor(192, 220, 192));
            QVERIFY(ch[i - 1].style.bold);
            // The frame is held as an int, so the flag is converted before comparing.
            QCOMPARE(ch[i - 1].frame, int(report::FrameAll));
        }

        // One row per month with completed orders: January and March, not February.
        const auto md = bandItems(doc, "md");
        // Each month row has one item per column, so the March row starts at index headers.size();
        // with three years that row begins at md[7].
        QCOMPARE(md.size(), 2 * (headers.size()));
        QCOMPARE(md[0].text, QString("January"));
        QCOMPARE(md[headers.size()].text, QString("March"));
        // md[1] and md[2] belong to the first year's columns: January sales 100 + 20 = 120 and
        // shipping 10 + 2 = 12. The processing order is left out.
        QCOMPARE(md[1].value.toDouble(), 120.0);
        QCOMPARE(md[2].value.toDouble(), 12.0);
        QCOMPARE(md[headers.size() + 1].value.toDouble(), 50.0);

        // TOTALS: every column's sum; NET SALES: sales less shipping, one box spanning each year's pair.
        const auto cf = bandItems(doc, "cf");
        // The two label boxes come first; the loop below starts at index 2 to reach the value
        // boxes.
        QCOMPARE(cf[0].text, QString("TOTALS"));
        QCOMPARE(cf[1].text, QString("NET SALES"));
        QList<double> totals, nets;
        for (int k = 2; k < cf.size(); ++k) {
            QCOMPARE(cf[k].fill, QColor(166, 202, 240));
            // A net box spans one year's sales and shipping columns, 200 px or about 52.92 mm,
            // which sets it apart from the 100 px total boxes. Document order is kept, so the
            // totals alternate sales and shipping per year.
            if (qAbs(cf[k].rect.width() - 200 * kPxToMm) < 0.01)
                nets << cf[k].value.toDouble();
            else
                totals << cf[k].value.toDouble();
        }
        QList<double> expectedTotals, expectedNets;
        for (int y = 0; y < years.size(); ++y) {
            // Per year: sales 100 + 20 + 50 = 170, shipping 10 + 2 + 5 = 17, net 170 - 17 = 153.
            expectedTotals << 170.0 << 17.0;
            expectedNets << 153.0;
        }
        QCOMPARE(totals, expectedTotals);
        QCOMPARE(nets, expectedNets);
        // The last footer item takes the number format from the settings rather than a fixed one.
        QCOMPARE(cf.last().numberFormat, h.dm.settings().reportNumberFormat);
    }

    // Comparing the design before the first run, after it and after the second proves that
    // preparing never leaves run-time columns in the design, and that a second run is equal item
    // for item.
    void monthlyShownTwiceGivesTheSameLayout() {
        Home h;
        h.addYears({2023, 2024});
        SalesReportViewer viewer(h.dm, h.prompter);
        const report::Report before = viewer.monthlyReport().design();
        const report::PreparedDocument first = viewer.monthlyDocument();
        QCOMPARE(viewer.monthlyReport().design(), before);
        const report::PreparedDocument second = viewer.monthlyDocument();
        QCOMPARE(second.pages.size(), first.pages.size());
        // 5 = "Month" plus two columns for each of the two years.
        QCOMPARE(bandItems(second, "ch").size(), 5);
        QVERIFY(second == first);
        QCOMPARE(viewer.monthlyReport().design(), before);
    }

    void monthlyWithoutCompletedOrdersFails() {
        Home h;
        // The only order is processing, so no month has a completed order.
        h.add({"1", "a@x", "2024-01-10T10:00:00", "A", "100.00", "processing"});
        SchemaInstaller(h.dm.catalogue()).createMonthTotalsView(h.dm.local(), true);
        const QString oldCurrent = QDir::currentPath();
        // The guard restores the working directory even when a QVERIFY below returns early.
        const auto restore = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });
        // The test runs from the home folder, with an empty "reports" folder present in the
        // current directory.
        QVERIFY(QDir(h.dir.path()).mkdir("reports") && QDir::setCurrent(h.dir.path()));
        SalesReportViewer viewer(h.dm, h.prompter);
        const report::Report before = viewer.monthlyReport().design();
        // A failed preparation throws Error and still leaves the design as it was.
        QVERIFY_THROWS_EXCEPTION(Error, viewer.monthlyDocument());
        QCOMPARE(viewer.monthlyReport().design(), before);
        // showMonthly returns no window when there is no data; the message shown first is the one
        // SalesReportData provides for that case.
        QVERIFY(viewer.showMonthly(nullptr) == nullptr);
        QCOMPARE(h.prompter.texts().value(0), SalesReportData::noMonthlyDataText());
    }

    void monthlyBandsGoAlsoWhenLayoutFails() {
        // Exercises MonthlySalesReport directly, without a database or viewer.
        report::MonthlySalesReport monthly;
        const report::Report before = monthly.design();
        // A dataset whose year column holds a text that is not a number fails while the totals are laid out.
        auto bad = std::make_shared<report::MemoryDataset>(
            QStringList{"month", "month_name", "2024", "order_shipping_total_2024"},
            QList<QVariantList>{{1, "January", "abc", 1}});
        // The second argument is the number format used for the prepared values.
        QVERIFY_THROWS_EXCEPTION(Error, monthly.prepare(bad, "%2.2n"));
        QCOMPARE(monthly.design(), before);
    }

    void templateFile() {
        Home h;
        h.addYears({2024});
        const QString oldCurrent = QDir::currentPath();
        const auto restore = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });
        // The current directory is set to the home folder, so the check below shows the template
        // path ignores it.
        QVERIFY(QDir::setCurrent(h.dir.path()));
        SalesReportViewer viewer(h.dm, h.prompter);
        // Beside the invoice templates, whatever the current directory (on Windows the program's folder,
        // which a user cannot write); the folder is made when missing.
        const QString path = h.dir.path() + "/Docs/Quillerby/2.0/Reports/salesByYear.fr3";
        QCOMPARE(QFileInfo(viewer.monthlyTemplatePath()).absoluteFilePath(),
                 QFileInfo(path).absoluteFilePath());
        // An empty return means the template was prepared without a message; the file then holds
        // exactly the built-in design.
        QVERIFY(viewer.prepareMonthlyTemplate().isEmpty());
        QVERIFY(QFile::exists(path));
        QCOMPARE(report::Report::load(path), report::MonthlySalesReport::builtInDesign());
        // Preparing the template must not create a "reports" folder in the current directory.
        QVERIFY(!QFileInfo::exists(h.dir.path() + "/reports"));

        // Where the folder cannot be made, the report still opens with the built-in design, and says why.
        {
            Home blocked;
            blocked.addYears({2024});
            // A plain file named "Docs" sits where the folder tree must go, so the folder cannot
            // be made.
            QFile notAFolder(blocked.dir.path() + "/Docs");
            QVERIFY(notAFolder.open(QIODevice::WriteOnly));
            notAFolder.close();
            SalesReportViewer fallback(blocked.dm, blocked.prompter);
            PreviewWindow* preview = fallback.showMonthly(nullptr);
            QVERIFY(preview);
            // The caller owns the returned window and deletes it.
            delete preview;
            // Exactly one message, and it must mention the built-in design.
            QCOMPARE(blocked.prompter.shown.size(), 1);
            QVERIFY2(blocked.prompter.texts().value(0).contains("built-in design"),
                     qPrintable(blocked.prompter.texts().value(0)));
            QCOMPARE(fallback.monthlyReport().design(), report::MonthlySalesReport::builtInDesign());
        }

        // A design file where an earlier version kept it (the current directory's "reports" folder) is the
        // one read.
        QVERIFY(QDir(h.dir.path()).mkdir("reports"));
        // With a copy in "reports", a newly built viewer reports that copy as its template path.
        QVERIFY(QFile::copy(path, h.dir.path() + "/reports/salesByYear.fr3"));
        QCOMPARE(QFileInfo(SalesReportViewer(h.dm, h.prompter).monthlyTemplatePath()).absoluteFilePath(),
                 QFileInfo(h.dir.path() + "/reports/salesByYear.fr3").absoluteFilePath());
        // Removing the copy sends the steps below back to the file under Docs.
        QVERIFY(QFile::remove(h.dir.path() + "/reports/salesByYear.fr3"));

        // A file the user edited is read as it is, and the run-time columns join its first page.
        report::Report edited = report::MonthlySalesReport::builtInDesign();
        // The first object of the first band is the title, which the check below finds under the
        // name "Title".
        edited.pages[0].bands[0].objects[0].text = "Sales per month (edited)";
        edited.save(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are kept so that a later comparison proves preparing the document does not
        // rewrite the edited file.
        const QByteArray bytes = f.readAll();
        f.close();
        SalesReportViewer second(h.dm, h.prompter);
        second.prepareMonthlyTemplate();
        const report::PreparedDocument doc = second.monthlyDocument();
        QCOMPARE(texts(doc, "Title"), QStringList{"Sales per month (edited)"});
        // 3 = "Month" plus the two columns for 2024.
        QCOMPARE(bandItems(doc, "ch").size(), 3);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        f.close();

        // A file that is not a template leaves the built-in design in use, without a message.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwrites the template with content that does not load as a report; a new viewer then
        // uses the built-in title.
        f.write("not a report");
        f.close();
        SalesReportViewer third(h.dm, h.prompter);
        third.prepareMonthlyTemplate();
        QCOMPARE(texts(third.monthlyDocument(), "Title"), QStringList{"Monthly Sales Report"});
    }

    void bestSellingListsEveryItemOfCompletedOrders() {
        Home h;
        h.add({"1", "a@x", "2024-01-10T10:00:00", "A"});
        h.add({"2", "a@x", "2024-01-11T10:00:00", "A"});
        // Order 3 is processing, so its 100 bananas are left out: Banana counts 5, not 105.
        h.add({"3", "a@x", "2024-01-12T10:00:00", "A", "10", "processing"});
        addHistoryItem(h.dm, "1", "Apple", "AP", "2", "2.00");
        addHistoryItem(h.dm, "1", "Banana", "BA", "5", "5.00");
        addHistoryItem(h.dm, "2", "Apple", "AP", "4", "4.00");
        addHistoryItem(h.dm, "2", "Cherry", "CH", "1", "1.00");
        addHistoryItem(h.dm, "3", "Banana", "BA", "100", "100.00");
        SalesReportViewer viewer(h.dm, h.prompter);
        const report::PreparedDocument doc = viewer.bestSellingDocument();
        // The expected order follows descending total quantity: Apple 2 + 4 = 6, Banana 5, Cherry
        // 1.
        QCOMPARE(texts(doc, "Item"), (QStringList{"Apple", "Banana", "Cherry"}));
        QCOMPARE(texts(doc, "sku"), (QStringList{"AP", "BA", "CH"}));
        QCOMPARE(doc.itemsNamed(0, "QTY").value(0).value.toDouble(), 6.0);
        QCOMPARE(doc.itemsNamed(0, "QTY").value(1).value.toDouble(), 5.0);
        QCOMPARE(texts(doc, "Title"), QStringList{"Best selling products"});
        QCOMPARE(texts(doc, "Header1") + texts(doc, "Header2") + texts(doc, "Header3"),
                 (QStringList{"SKU", "Product Name", "Total Quantity"}));
        QCOMPARE(texts(doc, "PageNumber"), QStringList{"Page 1"});
        // 215.9 by 279.4 mm is US Letter, 8.5 by 11 inches.
        QCOMPARE(doc.pages[0].size, QSizeF(215.9, 279.4));
    }

    void paymentMethodsOfCompletedOrdersWithLines() {
        Home h;
        // The total uses a thousands separator, which the figures below show is read as 1000.50.
        HistoryOrder o{"1", "a@x", "2024-01-10T10:00:00", "A", "1,000.50", "completed", "R", "0501"};
        h.add(o);
        o.id = "2";
        o.total = "99.50";
        h.add(o);
        o = {"3", "b@x", "2024-01-10T10:00:00", "B", "50", "completed", "R", "0502"};
        o.payment = "card";
        h.add(o);
        // Order 4 has no item lines, so it is left out of the card row; order 5 is processing and
        // is left out as well.
        o.id = "4"; // completed, without lines
        h.add(o);
        o = {"5", "c@x", "2024-01-10T10:00:00", "C", "70", "processing", "R", "0503"};
        o.payment = "card";
        h.add(o);
        addHistoryItem(h.dm, "1", "Apple", "AP", "1", "1,000.00");
        addHistoryItem(h.dm, "1", "Pear", "PE", "2", "0.50");
        addHistoryItem(h.dm, "2", "Apple", "AP", "3", "99.50");
        addHistoryItem(h.dm, "3", "Apple", "AP", "1", "50");
        addHistoryItem(h.dm, "5", "Apple", "AP", "9", "70");
        const TableRows rows = SalesReportData(h.dm).paymentMethods();
        QCOMPARE(rows.fields, (QStringList{"payment_method", "NumOrders", "TotalRevenue", "AvgOrderValue",
                                           "TotalLineItemsSold", "NumCustomers", "TotalQuantitySold"}));
        QCOMPARE(rows.rows.size(), 2);
        // Formats a row as the method followed by its six numbers; QString::number drops trailing
        // zeros, so 1100.00 prints as 1100.
        const auto row = [&](int r) {
            QList<double> out;
            for (int f = 1; f < rows.fields.size(); ++f)
                out << rows.rows[r][f].toDouble();
            return rows.rows[r][0].toString() + ":" + QString::number(out[0]) + "," +
                   QString::number(out[1]) + "," + QString::number(out[2]) + "," + QString::number(out[3]) +
                   "," + QString::number(out[4]) + "," + QString::number(out[5]);
        };
        QCOMPARE(row(0), QString("cod:2,1100,550,3,1,6"));
        // card: only order 3 counts, giving 1 order, 50, 50, one line, one customer and quantity
        // 1.
        QCOMPARE(row(1), QString("card:1,50,50,1,1,1"));

        SalesReportViewer viewer(h.dm, h.prompter);
        const report::PreparedDocument doc = viewer.paymentMethodDocument();
        QStringList header;
        // Headers are named Header1 to Header7, one for each of the seven fields.
        for (int i = 1; i <= 7; ++i)
            header << texts(doc, QStringLiteral("Header%1").arg(i));
        QCOMPARE(header, (QStringList{"Payment Method", "Orders No", "Total Sales", "Order Average",
                                      "Total Lines", "Total customers", "Total Item QTY"}));
        QCOMPARE(texts(doc, "payment_method"), (QStringList{"cod", "card"}));
        // In the prepared document the revenue appears with grouping and two decimals.
        QCOMPARE(texts(doc, "TotalRevenue").value(0), QString("1,100.00"));
        QCOMPARE(texts(doc, "Title"), QStringList{"Sales depending on the payment method"});
    }
};

// Builds the test's main function with the project macro.
QUILLERBY_TEST_GUI_MAIN(TestSalesReports)
#include "tst_salesreports.moc"
