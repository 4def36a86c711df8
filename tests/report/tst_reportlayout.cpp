// Layout into the prepared document, and what the renderers and exporters make of it.

#include "core/common/error.h"
#include "report/export/reportexport.h"
#include "report/export/tableexport.h"
#include "report/invoice/invoicereport.h"
#include "report/layout/reportrunner.h"
#include "report/render/renderer.h"
#include "report/render/reportfonts.h"
#include "report/render/textbox.h"
#include "report/sales/salesreports.h"
#include "reportfixture.h"

#include <QGlyphRun>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>

using namespace quillerby::report;
using quillerby::Error;
using namespace reporttest;

namespace {

// Builds a one-column dataset "n" holding the integers 1..count, one per row. A count of 0 gives
// the column with no rows, which the "no rows" page-break case relies on.
std::shared_ptr<Dataset> numbers(int count) {
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QVariantList{i});
    return std::make_shared<MemoryDataset>(QStringList{"n"}, rows);
}

// The texts of a page from top to bottom (left to right on one line).
QStringList textsInOrder(const PreparedPage& page) {
    QList<PreparedItem> items;
    for (const PreparedItem& i : page.items)
        if (i.kind == PreparedItem::Kind::Text)
            items << i;
    // Orders items by top edge, then by left edge. Two tops within 0.01 mm count as the same line,
    // so rounding in the layout does not split a line. stable_sort keeps the page's own order when
    // top and left are both equal.
    std::stable_sort(items.begin(), items.end(), [](const PreparedItem& a, const PreparedItem& b) {
        return a.rect.top() < b.rect.top() - 0.01 ||
               (qAbs(a.rect.top() - b.rect.top()) <= 0.01 && a.rect.left() < b.rect.left());
    });
    QStringList out;
    for (const PreparedItem& i : items)
        out << i.text;
    return out;
}

// Runs an external tool and returns its standard output. If the tool cannot start, runs past 30 s
// or exits non-zero, it returns a "<program failed: stderr>" marker instead. The caller's text
// check then fails and prints that marker.
QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Qt Test runs each private slot as a test case. Every x_data slot feeds rows to the slot x of the
// same name.
class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    void pageBreaks_data();
    void pageBreaks();
    void groupsWithTotals();
    void nestedGroupsRestartWithTheOuterGroup();
    void autoSizeStretchesTheBand();
    void textStaysInItsBox_data();
    void textStaysInItsBox();
    void textIsDrawnWithTheShippedFonts_data();
    void textIsDrawnWithTheShippedFonts();
    void shrinkToFit_data();
    void shrinkToFit();
    void elisionAndLeftOutLinesInThePdf();
    void emptyQrCodeGivesUpItsRoom_data();
    void emptyQrCodeGivesUpItsRoom();
    void outlineOfGroupsAndInvoices();
    void shippedDesignsFitRealisticTexts_data();
    void shippedDesignsFitRealisticTexts();
    void printWhenLeavesOut_data();
    void printWhenLeavesOut();
    void runtimeBandsInPixels();
    void preparedDocumentFile();
    void pdfKeepsArabicAndNumbersAsText();
    void arabicIsFoundAsStoredInPrintedPages_data();
    void arabicIsFoundAsStoredInPrintedPages();
    void xlsxWritesNumbersAsNumbers();
    void tableExportsKeepEveryFigure();
    void imagesAndHtml();

private:
    // One temporary directory shared by every test for the PDFs, images and files they write. It
    // is removed together with this object.
    QTemporaryDir m_dir;
};

// Page 100 x 100 mm, margins 10: title 10, page header 10, column header 5, rows of 10, summary 10, page
// footer 5. The body ends at 85: page 1 holds rows at 35..85 (five), later pages rows at 25..85 (six).
void TestReportLayout::pageBreaks_data() {
    // rowsPerPage lists how many "Row" items each page holds. summaryPage is 1-based, and
    // summaryTop is the summary's top in mm from the page's top edge.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::addColumn<int>("summaryPage");
    QTest::addColumn<double>("summaryTop");

    // With no rows the column header still prints on page 1 (30..35). The summary follows directly
    // at 35.
    QTest::newRow("no rows") << 0 << QList<int>{0} << 1 << 35.0;
    // Five rows end exactly at 85, where the footer begins, so the 10 mm summary moves to page 2.
    // There no rows continue, so no column header is drawn and the summary sits under the page
    // header at 20.
    QTest::newRow("first page exactly full") << 5 << QList<int>{5} << 2 << 20.0;
    // The sixth row goes to page 2 at 25 (header 10..20, column header 20..25). The summary
    // follows it at 35.
    QTest::newRow("one row over") << 6 << QList<int>{5, 1} << 2 << 35.0;
    // 16 rows split 5 + 6 + 5. Page 3's last row ends at 75, and the 10 mm summary fills 75..85
    // exactly, touching the footer.
    QTest::newRow("summary fits exactly") << 16 << QList<int>{5, 6, 5} << 3 << 75.0;
    QTest::newRow("three full pages") << 17 << QList<int>{5, 6, 6} << 4 << 20.0;
}

// The bands are listed out of order (footer first, title last). Every check below depends on the
// runner placing bands by their type rather than by their place in the list.
void TestReportLayout::pageBreaks() {
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerPage);
    QFETCH(int, summaryPage);
    QFETCH(double, summaryTop);

    Report r;
    r.pages = {
        page(100, 100, 10,
             {band(BandType::PageFooter, 5, {text("PF", "Page [Page#] of [TotalPages#]")}),
              band(BandType::Summary, 10, {text("Sum", "[SUM([d.n])]")}),
              dataBand("d", 10, {text("Row", "[d.n]")}), band(BandType::ColumnHeader, 5, {text("CH", "n")}),
              band(BandType::PageHeader, 10, {text("PH", "Header")}),
              band(BandType::ReportTitle, 10, {text("Title", "Numbers")})})};
    ReportRunner run;
    run.addDataset("d", numbers(rows));
    const PreparedDocument doc = run.prepare(r);

    // The page count is the larger of the pages holding rows and the summary's page, because the
    // summary can sit alone on a trailing page.
    const int pages = std::max(int(rowsPerPage.size()), summaryPage);
    QCOMPARE(doc.pages.size(), pages);
    int next = 1;
    for (int p = 0; p < pages; ++p) {
        QCOMPARE(doc.pages[p].size, QSizeF(100, 100));
        QCOMPARE(doc.itemsNamed(p, "Title").size(), p == 0 ? 1 : 0);
        const QList<PreparedItem> header = doc.itemsNamed(p, "PH");
        QCOMPARE(header.size(), 1);
        // On page 1 the page header comes under the 10 mm title (10 + 10 = 20). On later pages it
        // starts at the top margin, 10.
        QCOMPARE(header[0].rect.top(), p == 0 ? 20.0 : 10.0);
        const QList<PreparedItem> footer = doc.itemsNamed(p, "PF");
        QCOMPARE(footer.size(), 1);
        // The footer is pinned to the bottom of the body: 100 − 10 margin − 5 height = 85 on every
        // page.
        QCOMPARE(footer[0].rect.top(), 85.0);
        // [TotalPages#] must give the final count on every page, including pages laid out before
        // the last one was known.
        QCOMPARE(footer[0].text, QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));

        const QList<PreparedItem> rowItems = doc.itemsNamed(p, "Row");
        QCOMPARE(rowItems.size(), p < rowsPerPage.size() ? rowsPerPage[p] : 0);
        // The column header comes back on every page that continues the rows.
        QCOMPARE(doc.itemsNamed(p, "CH").size(), p < rowsPerPage.size() ? 1 : 0);
        // Rows start at 35 on page 1 (margin 10 + title 10 + header 10 + column header 5) and at
        // 25 later (10 + 10 + 5).
        const double first = p == 0 ? 35.0 : 25.0;
        for (int i = 0; i < rowItems.size(); ++i) {
            // next carries on across pages, so the rows must appear in dataset order with none
            // repeated or skipped. The check after the loop confirms all rows were seen.
            QCOMPARE(rowItems[i].text, QString::number(next++));
            QCOMPARE(rowItems[i].rect.top(), first + 10.0 * i);
            QCOMPARE(rowItems[i].rect.left(), 10.0);
        }
    }
    QCOMPARE(next, rows + 1);
    const QList<PreparedItem> sum = doc.itemsNamed(summaryPage - 1, "Sum");
    QCOMPARE(sum.size(), 1);
    QCOMPARE(sum[0].rect.top(), summaryTop);
    // The summary's SUM covers all rows: 1 + … + rows = rows·(rows+1)/2, e.g. 16 rows give 136,
    // and no rows give 0.
    QCOMPARE(sum[0].text, QString::number(rows * (rows + 1) / 2));
}

// The GroupTotal variable and the inline SUM restart with each order. The SUM of amount·0+1 counts
// the group's rows. The summary's SUM runs over all rows.
void TestReportLayout::groupsWithTotals() {
    Report r;
    r.variables = {{"GroupTotal", "SUM([items.amount])"}};
    r.pages = {page(
        210, 297, 10,
        {groupHeader("[items.order_id]", 5, {text("GH", "Order [items.order_id]")}),
         dataBand("items", 5, {text("Row", "[items.amount]")}),
         band(BandType::GroupFooter, 5, {text("GF", "Sum [GroupTotal] of [SUM([items.amount] * 0 + 1)]")}),
         band(BandType::Summary, 5, {text("Total", "Total [SUM([items.amount])]")})})};
    ReportRunner run;
    // Order 2 mixes an int, the string "5" and a double. Its total 5 + 5 + 1.5 = 11.5 shows that
    // numeric strings are summed as numbers. The grand total is 30 + 11.5 + 7 = 48.5.
    run.addDataset("items", std::make_shared<MemoryDataset>(
                                QStringList{"order_id", "amount"},
                                QList<QVariantList>{{1, 10}, {1, 20}, {2, 5}, {2, "5"}, {2, 1.5}, {3, 7}}));
    const PreparedDocument doc = run.prepare(r);
    QCOMPARE(doc.pages.size(), 1);
    QCOMPARE(textsInOrder(doc.pages[0]),
             (QStringList{"Order 1", "10", "20", "Sum 30 of 2", "Order 2", "5", "5", "1.5", "Sum 11.5 of 3",
                          "Order 3", "7", "Sum 7 of 1", "Total 48.5"}));
}

// Order 2 occurs in both regions. The inner header prints "O 2" again for region B, so a change of
// the outer group restarts the inner one even when the inner value stays the same. The output also
// shows the first footer, FO, closing the inner group.
void TestReportLayout::nestedGroupsRestartWithTheOuterGroup() {
    Report r;
    r.pages = {page(210, 297, 10,
                    {groupHeader("[d.region]", 5, {text("R", "R [d.region]")}),
                     groupHeader("[d.order]", 5, {text("O", "O [d.order]")}),
                     dataBand("d", 5, {text("Row", "[d.qty]")}),
                     band(BandType::GroupFooter, 5, {text("FO", "FO [SUM([d.qty])]")}),
                     band(BandType::GroupFooter, 5, {text("FR", "FR [SUM([d.qty])]")})})};
    ReportRunner run;
    run.addDataset("d", std::make_shared<MemoryDataset>(
                            QStringList{"region", "order", "qty"},
                            QList<QVariantList>{{"A", 1, 1}, {"A", 1, 2}, {"A", 2, 4}, {"B", 2, 8}}));
    QCOMPARE(textsInOrder(run.prepare(r).pages[0]),
             (QStringList{"R A", "O 1", "1", "2", "FO 3", "O 2", "4", "FO 4", "FR 7", "R B", "O 2", "8",
                          "FO 8", "FR 8"}));
}

// Only "Name" grows with its text. "Fixed" has the same text but keeps 5 mm. "Fits" has width 0,
// so its width follows its text.
void TestReportLayout::autoSizeStretchesTheBand() {
    ReportObject grows = text("Name", "[d.name]", 0, 0, 30, 5);
    grows.autoSize = true;
    ReportObject fixed = text("Fixed", "[d.name]", 40, 0, 30, 5);
    ReportObject fits = text("Fits", "[d.name]", 80, 0, 0, 5); // width 0: as wide as its text
    Report r;
    r.pages = {page(210, 297, 10, {dataBand("d", 5, {grows, fixed, fits})})};
    ReportRunner run;
    const QString longName =
        "A long product name that needs several lines in a narrow box, and more than one "
        "line even in the widest box of the page";
    run.addDataset("d", std::make_shared<MemoryDataset>(QStringList{"name"},
                                                        QList<QVariantList>{{longName}, {"Pen"}, {"Ink"}}));
    const PreparedDocument doc = run.prepare(r);
    const QList<PreparedItem> names = doc.itemsNamed(0, "Name");
    QCOMPARE(names.size(), 3);
    // The long name needs several lines in 30 mm, so the grown box is taller than 12 mm. The
    // second row then starts where this box ends, which shows the band grew with it.
    QVERIFY2(names[0].rect.height() > 12, qPrintable(QString::number(names[0].rect.height())));
    QCOMPARE(names[1].rect.top(), names[0].rect.bottom());
    QCOMPARE(names[2].rect.top(), names[1].rect.top() + 5.0); // a short text keeps the band's height
    QCOMPARE(doc.itemsNamed(0, "Fixed")[0].rect.height(), 5.0);
    const QList<PreparedItem> fit = doc.itemsNamed(0, "Fits");
    // "Pen" at the default size is a few millimetres wide, so its box must come out between 2 and
    // 12 mm.
    QVERIFY(fit[1].rect.width() > 2 && fit[1].rect.width() < 12);
    // The long text is cut at the right margin (200 mm from the page's left edge).
    QCOMPARE(fit[0].rect.right(), 200.0);
}

namespace {

// One text item in the box 20..50 x 20..26 mm of a 100 x 60 mm page.
PreparedPage pageWithText(const QString& text, const TextStyle& style) {
    // Builds a prepared page directly, without the runner, so the text tests exercise the renderer
    // alone. The box is 30 x 6 mm at (20, 20).
    PreparedItem item;
    item.kind = PreparedItem::Kind::Text;
    item.name = "T";
    item.rect = QRectF(20, 20, 30, 6);
    item.text = text;
    item.style = style;
    return PreparedPage{QSizeF(100, 60), {item}};
}

// Dark pixels of an image at 200 dpi inside and outside the rectangle (mm).
QPair<int, int> inkInsideOutside(const QImage& image, const QRectF& boxMm) {
    // At 200 dpi one millimetre is 200 / 25.4 ≈ 7.87 px. The 20..50 mm box spans about 157..394 px
    // across.
    const double perMm = 200 / 25.4;
    const QRectF box(boxMm.topLeft() * perMm, boxMm.size() * perMm);
    int inside = 0, outside = 0;
    // A pixel counts as ink when its grey level is below 160. The box is widened by one pixel on
    // each side so antialiased edge pixels still count as inside. Each pixel is tested at its
    // centre.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++(box.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside);
    return {inside, outside};
}

} // namespace

// A text that does not fit its box draws nothing outside it, whichever way it overflows; without clipping
// it runs into its neighbours as before.
void TestReportLayout::textStaysInItsBox_data() {
    // Every row sets a text that overflows the 30 x 6 mm box. inkOutside is true only for the two
    // rows with clipping off.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("clip");
    QTest::addColumn<bool>("elide");
    QTest::addColumn<bool>("inkOutside");
    const QString address = "Building 12, King Fahd Road, Al Olaya District, Riyadh 12211";
    const QString arabic = QString::fromUtf8("مبنى ١٢ طريق الملك فهد حي العليا الرياض ١٢٢١١ المملكة");
    QTest::newRow("one line, too wide")
        << address << false << false << int(HAlign::Left) << true << false << false;
    QTest::newRow("right aligned, too wide")
        << address << false << false << int(HAlign::Right) << true << false << false;
    QTest::newRow("Arabic, too wide")
        << arabic << false << true << int(HAlign::Right) << true << false << false;
    QTest::newRow("wrapped, too tall")
        << address << true << false << int(HAlign::Left) << true << false << false;
    QTest::newRow("wrapped Arabic, too tall")
        << arabic << true << true << int(HAlign::Right) << true << false << false;
    QTest::newRow("elided") << address << false << false << int(HAlign::Left) << true << true << false;
    QTest::newRow("elided, wrapped") << address << true << false << int(HAlign::Left) << true << true
                                     << false;
    QTest::newRow("number, too wide")
        << "9,999,999.99" << false << false << int(HAlign::Right) << true << false << false;
    QTest::newRow("not clipped") << address << false << false << int(HAlign::Left) << false << false << true;
    QTest::newRow("not clipped, wrapped")
        << address << true << false << int(HAlign::Left) << false << false << true;
}

void TestReportLayout::textStaysInItsBox() {
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(bool, rtl);
    QFETCH(int, align);
    QFETCH(bool, clip);
    QFETCH(bool, elide);
    QFETCH(bool, inkOutside);
    TextStyle style;
    // The figure is drawn at 24 pt so that its short string overflows the box too. The other texts
    // use 10 pt.
    style.fontSize = text.startsWith('9') ? 24 : 10;
    style.wordWrap = wrap;
    style.rightToLeft = rtl;
    style.hAlign = HAlign(align);
    style.clip = clip;
    style.elide = elide;
    const PreparedPage page = pageWithText(text, style);
    // Renders at 200 dpi, the scale inkInsideOutside assumes. Requiring more than 50 dark pixels
    // inside ensures a zero count outside does not just mean nothing was drawn.
    const auto [inside, outside] = inkInsideOutside(renderPage(page, 200), page.items[0].rect);
    QVERIFY2(inside > 50, qPrintable(QString::number(inside)));
    if (inkOutside)
        QVERIFY2(outside > 50, qPrintable(QString::number(outside)));
    else
        QCOMPARE(outside, 0);
}

// Every text is drawn with the fonts the program ships, whatever the system has: a template's Arial with
// Liberation Sans (Arial's widths) in the style asked for, Arabic letters with DejaVu Sans, and a family the
// system lacks with Liberation Sans rather than the system's own choice; a family that exists is kept.
void TestReportLayout::textIsDrawnWithTheShippedFonts_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("drawnWith");
    const QString latin = "Invoice 1024, second line";
    const QString arabic = QString::fromUtf8("الضريبة"); // one word: a space takes the first family
    // The expected lists are compared with the sorted families actually used. Each list must
    // therefore be written already in sorted order, as in "both scripts".
    const QString sans = kShippedSansFamily, arabicFont = kShippedArabicFamily;
    QTest::newRow("Arial") << "Arial" << false << false << latin << QStringList{sans};
    QTest::newRow("Arial bold") << "Arial" << true << false << latin << QStringList{sans};
    QTest::newRow("Arial italic") << "Arial" << false << true << latin << QStringList{sans};
    QTest::newRow("Arial bold italic") << "Arial" << true << true << latin << QStringList{sans};
    QTest::newRow("arial, lower case") << "arial" << false << false << latin << QStringList{sans};
    QTest::newRow("Arabic in Arial") << "Arial" << false << false << arabic << QStringList{arabicFont};
    QTest::newRow("Arabic in Arial bold") << "Arial" << true << false << arabic << QStringList{arabicFont};
    QTest::newRow("both scripts") << "Arial" << true << false << "VAT " + arabic
                                  << QStringList{arabicFont, sans};
    QTest::newRow("a family the system lacks")
        << "Quillerby No Such Family" << false << false << latin << QStringList{sans};
    QTest::newRow("Arabic in a family the system lacks")
        << "Quillerby No Such Family" << false << false << arabic << QStringList{arabicFont};
    QTest::newRow("a family the system has")
        << arabicFont << false << false << latin << QStringList{arabicFont};
}

void TestReportLayout::textIsDrawnWithTheShippedFonts() {
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, text);
    QFETCH(QStringList, drawnWith);
    TextStyle style;
    style.fontFamily = family;
    style.bold = bold;
    style.italic = italic;
    // Lays out one line with no width limit. The glyph runs then reveal the raw font each stretch
    // of text was actually drawn with.
    QTextLayout layout(text, textFont(style));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        if (!families.contains(font.familyName()))
            families << font.familyName();
        // The style comes from the font's own file, not from slanting or thickening another one.
        QCOMPARE(font.weight() >= QFont::Bold, bold);
        if (font.familyName() == kShippedSansFamily)
            QCOMPARE(font.style() != QFont::StyleNormal, italic);
    }
    families.sort();
    QCOMPARE(families, drawnWith);
}

// Shrinking finds the largest size (in quarter points) at which the text fits; a text that fits keeps its
// size, and no text gets smaller than the smallest size.
void TestReportLayout::shrinkToFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("wrap");
    // A value of 0 means the size is checked by the search's own properties below rather than
    // against a fixed number.
    QTest::addColumn<double>("expected"); // 0: smaller than 10 pt and fitting
    QTest::newRow("fits") << "NET SALES" << 40.0 << 6.0 << false << 10.0;
    QTest::newRow("amount") << "9,999,999.99" << 15.0 << 6.0 << false << 0.0;
    QTest::newRow("caption") << "Total customers" << 18.0 << 6.0 << false << 0.0;
    QTest::newRow("address on two lines")
        << "Building 12, King Fahd Road, Al Olaya District, Riyadh 12211" << 50.0 << 7.0 << true << 0.0;
    QTest::newRow("e-mail") << "mohammed.alqahtani.orders@example-shop.com" << 45.0 << 6.0 << false << 0.0;
    // A column's caption in a narrow cell with room for two lines: smaller, never "Countr" over "y".
    QTest::newRow("one word, wrapping") << "Country" << 11.0 << 9.0 << true << 0.0;
    // 300 capital Ws fit 10 x 3 mm at no size, so the result must be exactly the floor,
    // kMinFittedFontSize.
    QTest::newRow("never below the least") << QString(300, 'W') << 10.0 << 3.0 << false << kMinFittedFontSize;
}

void TestReportLayout::shrinkToFit() {
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, wrap);
    QFETCH(double, expected);
    ReportObject o = reporttest::text("T", text, 0, 0, width, height);
    o.wordWrap = wrap;
    o.shrinkToFit = true;
    Report r;
    // A 20 mm title band on a 210 x 100 mm page gives the object room at its own size. Only the
    // object's box constrains the fitting.
    r.pages = {page(210, 100, 10, {band(BandType::ReportTitle, 20, {o})})};
    // value(0) returns a default item if none was prepared, so a missing item fails the size check
    // below instead of crashing.
    const PreparedItem item = ReportRunner().prepare(r).itemsNamed(0, "T").value(0);
    const double size = item.style.fontSize;
    if (expected > 0) {
        QCOMPARE(size, expected);
        return;
    }
    QVERIFY2(size < 10 && size >= kMinFittedFontSize, qPrintable(QString::number(size)));
    // Quarter points mean size·4 is a whole number, e.g. 8.75 gives 35.
    QCOMPARE(std::fmod(size * 4, 1.0), 0.0);
    TextStyle s = item.style;
    // A size fits when the whole text fits the box (measured at the box width when wrapping) and
    // every word alone fits one line. This rules out a word broken across lines. A tolerance of
    // 0.05 mm absorbs rounding.
    const auto fits = [&](double points) {
        s.fontSize = points;
        const QSizeF need = measureText(text, s, wrap ? width : 0);
        bool wholeWords = true; // every word fits a line whole
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            wholeWords = wholeWords && measureText(word, s, 0).width() <= width + 0.05;
        return need.width() <= width + 0.05 && need.height() <= height + 0.05 && wholeWords;
    };
    // Together with the next check, this makes the chosen size the largest quarter-point step that
    // fits: 0.25 pt more must no longer fit.
    QVERIFY2(fits(size), qPrintable(QString::number(size)));
    QVERIFY2(!fits(size + 0.25), qPrintable(QString::number(size)));
}

// In the PDF's text: an elided text ends in "…", and lines that do not fit the box are not there at all.
// ("first" also finds its "fi", which the font draws as one ligature glyph.)
void TestReportLayout::elisionAndLeftOutLinesInThePdf() {
    // The PDF's text is read back with pdftotext, so the test is skipped on machines without it.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The address in a single 30 x 5 mm line must be cut off with an ellipsis. "Lines" has three
    // explicit lines in 9 mm, which holds only two. "Wrapped" wraps eight words into 9 mm and
    // elides the rest.
    ReportObject elided =
        reporttest::text("Elided", "Building 12, King Fahd Road, Al Olaya District", 0, 0, 30, 5);
    elided.wordWrap = false;
    elided.elide = true;
    ReportObject lines = reporttest::text("Lines", "first\nsecond\nthird", 0, 10, 30, 9);
    ReportObject wrapped =
        reporttest::text("Wrapped", "alpha beta gamma delta epsilon zeta eta theta", 0, 25, 30, 9);
    wrapped.elide = true;
    Report r;
    r.pages = {page(100, 60, 5, {band(BandType::ReportTitle, 40, {elided, lines, wrapped})})};
    const QString path = m_dir.filePath("fit.pdf");
    exportPdf(ReportRunner().prepare(r), path);
    const QString pdf = runTool("pdftotext", {"-enc", "UTF-8", path, "-"});
    // The address must appear up to "Building 12, " and then end, after any partial word, in the
    // ellipsis character.
    QVERIFY2(pdf.contains(QRegularExpression(QString::fromUtf8("Building 12, \\w*…"))), qPrintable(pdf));
    QVERIFY2(!pdf.contains("District"), qPrintable(pdf));
    QVERIFY2(pdf.contains("first") && pdf.contains("second") && !pdf.contains("third"), qPrintable(pdf));
    QVERIFY2(pdf.contains("alpha") && pdf.contains(QString::fromUtf8("…")) && !pdf.contains("theta"),
             qPrintable(pdf));
}

namespace {

const QString kLongAddress = "Building 1234, King Abdulaziz Road, Al Olaya District, Riyadh"; // 60
const QString kLongEmail = "mohammed.alqahtani.orders@example-shop.sa";                       // 40
const QString kLongName = "Abdulrahman Al-Mutairi";
const QString kLongCity = "Al Madinah Al Munawwarah";

// A realistic value at its longest for a field of the invoice and list datasets.
QVariant longValue(const QString& field) {
    const QString f = field.toLower();
    if (f.contains("address"))
        return kLongAddress;
    if (f.contains("email"))
        return kLongEmail;
    if (f.contains("first_name"))
        return kLongName;
    if (f.contains("last_name"))
        return "Al-Qahtani";
    if (f.contains("city") || f.contains("state"))
        return kLongCity;
    if (f == "order_id" || f == "id")
        return 9999999;
    if (f.contains("date") || f.contains("time"))
        return "2024-12-31 23:59:59";
    if (f == "mobile")
        return "+966 55 123 4567";
    if (f == "qty" || f.contains("num") || f.contains("quantity") || f.contains("lineitems"))
        return 9999;
    // Amounts come back as the string "9999999.99", as they are stored, so formatting has to turn
    // text into the grouped figure.
    if (f.contains("total") || f.contains("tax") || f.contains("shipping") || f.contains("price") ||
        f.contains("discount") || f.contains("amount") || f.contains("revenue") || f.contains("value") ||
        f.contains("fee") || f == "cart_subtotal")
        return "9999999.99";
    if (f == "item_name" || f == "item")
        return "Premium Medjool Dates Gift Box with Assorted Nuts and Dried Fruit, 1 kg";
    if (f == "payment_method")
        return "Cash on delivery";
    if (f == "device")
        return "Mobile";
    if (f == "country")
        return "SA";
    if (f == "sku")
        return "DATES-MEDJOOL-1KG";
    if (f == "currency")
        return "SAR";
    if (f == "customer_note")
        return "Please call before delivery; the building has no sign.";
    return QString();
}

// Collects the field names of quoted references [dataset."field"] in every object's text, in order
// of first appearance and without duplicates. Unquoted references such as [d.n] are not matched.
// The dataset name is escaped, so names with spaces like "prod details" work.
QStringList fieldsNamed(const Report& layout, const QString& dataset) {
    QStringList fields;
    const QRegularExpression ref(
        QStringLiteral("\\[%1\\.\"([^\"]+)\"\\]").arg(QRegularExpression::escape(dataset)));
    for (const Page& p : layout.pages)
        for (const Band& b : p.bands)
            for (const ReportObject& o : b.objects)
                for (auto it = ref.globalMatch(o.text); it.hasNext();) {
                    const QString f = it.next().captured(1);
                    if (!fields.contains(f))
                        fields << f;
                }
    return fields;
}

// Every row is identical and carries order 9999999, so all item rows belong to the same invoice.
InvoiceDataset longRows(const QStringList& fields, int rows) {
    InvoiceDataset d{fields, {}};
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (const QString& f : fields)
            row << (f == "order_id" ? QVariant(9999999) : longValue(f));
        d.rows << row;
    }
    return d;
}

// The monthly view's columns for `years` years: a year's total (and a month) at 9,999,999.99.
std::shared_ptr<Dataset> monthlyRows(int years) {
    QStringList fields{"month", "month_name"};
    for (int y = 0; y < years; ++y)
        fields << QString::number(2015 + y) << QStringLiteral("order_shipping_total_%1").arg(2015 + y);
    QList<QVariantList> rows;
    for (int m = 1; m <= 12; ++m) {
        QVariantList row{m, QDate(2024, m, 1).toString("MMMM")};
        for (int i = 2; i < fields.size(); ++i)
            row << (m == 1 ? 9999999.99 : 0.0);
        rows << row;
    }
    return std::make_shared<MemoryDataset>(fields, rows);
}

} // namespace

// A QR code left out takes no room when nothing stands beside it: what lies below it moves up to where it
// began and the band is shorter by as much. Beside another object, or with a code, nothing moves.
void TestReportLayout::emptyQrCodeGivesUpItsRoom_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("textBeside");
    QTest::addColumn<double>("belowTop"); // the text below the code, mm from the page's top
    QTest::addColumn<double>("nextBandTop");
    // Margins 10; the band: "Above" at 0..5, the code at 8..38, "Below" at 40..45; band height 50.
    QTest::newRow("no code") << "" << false << 18.0 << 28.0;
    // With a code, or with a text beside it, nothing moves: "Below" stays at 10 + 40 = 50 and
    // "Next" follows the full 50 mm band at 60.
    QTest::newRow("a code") << "12345" << false << 50.0 << 60.0;
    QTest::newRow("no code, a text beside") << "" << true << 50.0 << 60.0;
}

void TestReportLayout::emptyQrCodeGivesUpItsRoom() {
    QFETCH(QString, content);
    QFETCH(bool, textBeside);
    QFETCH(double, belowTop);
    QFETCH(double, nextBandTop);
    ReportObject code;
    code.kind = ReportObject::Kind::QrCode;
    code.name = "Qr";
    code.geometry = {20, 8, 30, 30, Unit::Mm};
    code.text = content;
    QList<ReportObject> objects{text("Above", "above", 0, 0), code, text("Below", "below", 0, 40)};
    if (textBeside)
        objects << text("Beside", "beside", 55, 20, 20, 5);
    Report r;
    r.pages = {page(
        100, 200, 10,
        {band(BandType::ReportTitle, 50, objects), band(BandType::Summary, 10, {text("Next", "next")})})};
    const PreparedDocument doc = ReportRunner().prepare(r);
    QCOMPARE(doc.itemsNamed(0, "Above")[0].rect.top(), 10.0);
    QCOMPARE(doc.itemsNamed(0, "Below")[0].rect.top(), belowTop);
    QCOMPARE(doc.itemsNamed(0, "Next")[0].rect.top(), nextBandTop);
}

// The outline: an entry for each group a group header starts (nested by level, on the page and at the
// place the header is printed); an invoice is one entry, its order number; several invoices keep theirs on
// their own pages; the prepared-report file keeps the outline, and a file written before it reads as it
// did.
void TestReportLayout::outlineOfGroupsAndInvoices() {
    Report r;
    // The body is 50 mm (60 − 2·5). Two 6 mm headers plus 20 mm rows push the second Ali row to
    // page 2 and Riyadh to page 3.
    r.pages = {page(100, 60, 5,
                    {groupHeader("[d.city]", 6, {text("City", "[d.city]")}),
                     groupHeader("[d.name]", 6, {text("Name", "[d.name]")}),
                     dataBand("d", 20, {text("Row", "[d.n]")})})};
    ReportRunner run;
    run.addDataset("d", std::make_shared<MemoryDataset>(QStringList{"city", "name", "n"},
                                                        QList<QVariantList>{{"Jeddah", "Ali", 1},
                                                                            {"Jeddah", "Ali", 2},
                                                                            {"Jeddah", "Sara", 3},
                                                                            {"Riyadh", "Omar", 4}}));
    const PreparedDocument doc = run.prepare(r);
    QList<OutlineEntry> expected;
    // The expected outline is built from the header items actually printed: text, page index, top
    // in mm, and level 0 for city and 1 for name.
    for (int p = 0; p < doc.pages.size(); ++p) {
        for (const PreparedItem& i : doc.pages[p].items)
            if (i.name == "City" || i.name == "Name")
                expected.append({i.text, p, i.rect.top(), i.name == "City" ? 0 : 1});
    }
    // Five headers were printed: Jeddah, Ali, Sara, Riyadh, Omar. A group carried onto a new page
    // therefore gets no second header item and no second entry.
    QCOMPARE(expected.size(), 5);
    QCOMPARE(doc.outline, expected);
    QCOMPARE(doc.outline.last().page, 2); // Riyadh starts the third page

    const QString path = m_dir.filePath("outline.qpd");
    doc.save(path);
    QCOMPARE(PreparedDocument::load(path).outline, expected);

    // Invoices: the receipt's group on the order adds nothing; 2065 has two pages.
    PreparedDocument invoices;
    // Each invoice has two items. For 2065 they are 30 mm each, which the 50 mm body cannot hold
    // together, so that invoice takes two pages and the total is 1 + 2 + 1 = 4.
    for (int order : {2064, 2065, 2066}) {
        Report invoice;
        invoice.pages = {page(77, 60, 5,
                              {groupHeader(R"([prod details."order_id"])", 5),
                               dataBand("prod details", order == 2065 ? 30 : 10, {text("Item", "x")})})};
        const QList<QVariantList> items{{order}, {order}};
        // The order head holds only order_id, and both item rows carry the same order. appendPages
        // adds each invoice's pages and outline to the shared document.
        appendPages(invoices, prepareInvoice(invoice, {{"order_id"}, {{order}}}, {{"order_id"}, items}));
    }
    QCOMPARE(invoices.pages.size(), 4);
    // Each invoice has one entry, its order number, at level 0 and top 0 of its first page (0, 1
    // and 3). The empty group header on order_id adds nothing.
    QCOMPARE(invoices.outline,
             (QList<OutlineEntry>{{"2064", 0, 0, 0}, {"2065", 1, 0, 0}, {"2066", 3, 0, 0}}));

    // A file of the first format (before the outline and the fitting flags).
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QDataStream s(&f);
        // The stream version is pinned so the bytes match what that older reader expects.
        s.setVersion(QDataStream::Qt_6_4);
        // The header fields and then the single item's fields are written in the order the loader
        // reads them for this format. A change to that read order for format 1 makes this file
        // fail to load.
        s << quint32(0x51505244) << quint16(1) << quint32(1) << QSizeF(77, 100) << quint32(1);
        s << qint8(0) << QString("Old") << QRectF(1, 2, 30, 5) << QLineF()
          << QString("An old text, long enough to run on") << QVariant() << QString() << QString("Arial")
          << 10.0 << false << false << QColor(Qt::black) << qint8(0) << qint8(0) << false << false
          << qint32(0) << 1.0 << QColor(Qt::black) << QColor() << QByteArray() << true;
    }
    const PreparedDocument old = PreparedDocument::load(path);
    QCOMPARE(old.pages.size(), 1);
    QCOMPARE(old.pages[0].items[0].text, "An old text, long enough to run on");
    // Items from the old format load with clipping off, so they draw as before the fitting flags
    // existed.
    QVERIFY(!old.pages[0].items[0].style.clip); // drawn as it was then
    QVERIFY(old.outline.isEmpty());
}

// Every text of the shipped designs and the run-time reports fits its box at the longest realistic
// values (a 60-character address, a 40-character e-mail, 9,999,999.99): nothing is cut off or elided, and
// every box lies on its page.
void TestReportLayout::shippedDesignsFitRealisticTexts_data() {
    QTest::addColumn<QString>("which");
    for (const char* w :
         {"A4 Design.fr3", "Thermal paper size.fr3", "Packing slip.fr3", "built-in receipt", "customer list",
          "best selling", "payment method", "monthly, 1 year", "monthly, 4 years", "monthly, 10 years"})
        QTest::newRow(w) << w;
}

// Each case prepares one document filled with the longest realistic values. The loop below then
// gathers every fault on every page.
void TestReportLayout::shippedDesignsFitRealisticTexts() {
    QFETCH(QString, which);
    PreparedDocument doc;
    if (which == "customer list") {
        // The field names mix upper and lower case. longValue lowercases them, so "City" and
        // "CityName" both get the long city name.
        const QStringList fields{"id",
                                 "billing_email",
                                 "last_order_date",
                                 "total_order_amount",
                                 "billing_first_name",
                                 "billing_address_1",
                                 "mobile",
                                 "City",
                                 "CityName",
                                 "Device",
                                 "country"};
        const InvoiceDataset d = longRows(fields, 3);
        doc = prepareCustomerList(std::make_shared<MemoryDataset>(d.fields, d.rows));
    } else if (which == "best selling") {
        const InvoiceDataset d = longRows({"QTY", "Item", "sku"}, 3);
        doc = prepareBestSelling(std::make_shared<MemoryDataset>(d.fields, d.rows));
    } else if (which == "payment method") {
        const InvoiceDataset d = longRows({"payment_method", "NumOrders", "TotalRevenue", "AvgOrderValue",
                                           "TotalLineItemsSold", "NumCustomers", "TotalQuantitySold"},
                                          3);
        doc = preparePaymentMethods(std::make_shared<MemoryDataset>(d.fields, d.rows));
    } else if (which.startsWith("monthly")) {
        MonthlySalesReport monthly;
        // Takes the second space-separated word: "monthly, 4 years" gives 4, and "monthly, 1 year"
        // gives 1.
        const int years = which.section(' ', 1, 1).toInt();
        doc = monthly.prepare(monthlyRows(years), "%2.2n");
        // Up to three years fit across A4; more turn it (and then narrow the columns, checked below with
        // every box on its page). The design itself stays portrait.
        QVERIFY(!doc.pages.isEmpty());
        QCOMPARE(doc.pages[0].size.width(), years > 3 ? 297.0 : 210.0);
        QVERIFY(!monthly.design().pages[0].landscape);
    } else {
        const Report layout =
            which == "built-in receipt"
                ? builtInReceipt()
                : Report::load(QStringLiteral(QUILLERBY_SOURCE_DIR "/resources/reports/") + which);
        // The head gets one row with every "order head" field the layout names. The items get
        // three rows with every "prod details" field plus order_id, so all items join the head's
        // order.
        doc = prepareInvoice(layout, longRows(fieldsNamed(layout, "order head"), 1),
                             longRows(fieldsNamed(layout, "prod details") << "order_id", 3));
    }
    QVERIFY(!doc.pages.isEmpty());
    QStringList faults;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const PreparedPage& page = doc.pages[p];
        for (qsizetype k = 0; k < page.items.size(); ++k) {
            const PreparedItem& item = page.items[k];
            // A line's extent is the normalised box between its two endpoints. Every other item
            // uses its rect.
            const QRectF extent = item.kind == PreparedItem::Kind::Line
                                      ? QRectF(item.line.p1(), item.line.p2()).normalized()
                                      : item.rect;
            // Only the right and bottom edges are tested, with 0.01 mm of tolerance.
            if (extent.right() > page.size.width() + 0.01 || extent.bottom() > page.size.height() + 0.01)
                faults << QStringLiteral("page %1: %2 lies off the page").arg(p + 1).arg(item.name);
            // Blank texts take no part in the overlap and fitting checks, because nothing of them
            // could be hidden or cut.
            if (item.kind != PreparedItem::Kind::Text || item.text.trimmed().isEmpty())
                continue;
            // No filled cell drawn later covers part of a filled cell (the later fill would hide text).
            for (qsizetype later = k + 1; item.fill.isValid() && later < page.items.size(); ++later) {
                const PreparedItem& other = page.items[later];
                const QRectF common = item.rect.intersected(other.rect);
                if (other.kind == PreparedItem::Kind::Text && other.fill.isValid() && common.width() > 0.1 &&
                    common.height() > 0.1)
                    faults
                        << QStringLiteral("page %1: %2 lies under %3").arg(p + 1).arg(item.name, other.name);
            }
            // A text is measured at its box width when it wraps and with no width limit otherwise.
            // It must fit within 0.05 mm both ways.
            const QSizeF need =
                measureText(item.text, item.style, item.style.wordWrap ? item.rect.width() : 0);
            if (need.width() > item.rect.width() + 0.05 || need.height() > item.rect.height() + 0.05)
                faults << QStringLiteral("page %1: %2 \"%3\" needs %4 x %5 mm in %6 x %7 at %8 pt")
                              .arg(p + 1)
                              .arg(item.name, item.text)
                              .arg(need.width(), 0, 'f', 1)
                              .arg(need.height(), 0, 'f', 1)
                              .arg(item.rect.width(), 0, 'f', 1)
                              .arg(item.rect.height(), 0, 'f', 1)
                              .arg(item.style.fontSize);
        }
    }
    // All faults are joined into one message, so a single run reports every box that fails, not
    // just the first.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// A band with printWhen prints only where its value is neither blank nor zero, and takes no room where it
// does not; an object with printWhen is left out in the same way, its neighbours staying where they are.
void TestReportLayout::printWhenLeavesOut_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("prints");
    // Values that leave out: empty, blanks only, null, and zero as a number or as the stored text
    // "0.00". A grouped "1,234.50", a negative amount and 0.5 all count as non-zero.
    QTest::newRow("empty text") << QVariant(QString()) << false;
    QTest::newRow("blanks") << QVariant(QStringLiteral("  ")) << false;
    QTest::newRow("null") << QVariant() << false;
    QTest::newRow("zero as stored") << QVariant(QStringLiteral("0.00")) << false;
    QTest::newRow("zero number") << QVariant(0) << false;
    QTest::newRow("an amount") << QVariant(QStringLiteral("10.00")) << true;
    QTest::newRow("a negative amount") << QVariant(QStringLiteral("-5.00")) << true;
    QTest::newRow("a grouped amount") << QVariant(QStringLiteral("1,234.50")) << true;
    QTest::newRow("a name") << QVariant(QStringLiteral("Gift wrap")) << true;
    QTest::newRow("a number") << QVariant(0.5) << true;
}

void TestReportLayout::printWhenLeavesOut() {
    QFETCH(QVariant, value);
    QFETCH(bool, prints);
    Band fee = band(BandType::Summary, 6, {text("Fee", "Fee [h.v]")});
    fee.printWhen = "[h.v]";
    ReportObject label = text("Label", "VAT No: [h.v]", 0, 0, 40, 5);
    label.printWhen = "[h.v]";
    ReportObject title = text("Title", "Title");
    Band header = band(BandType::ReportTitle, 10, {title, label, text("Beside", "Beside", 50, 0)});
    // A data band is left out row by row.
    Band rows = dataBand("d", 5, {text("Row", "[d.n]")});
    rows.printWhen = "[d.n]";
    Report r;
    r.pages = {page(210, 297, 10,
                    {header, rows, band(BandType::Summary, 5, {text("Before", "Before")}), fee,
                     band(BandType::Summary, 5, {text("After", "After")})})};
    ReportRunner run;
    run.addDataset("h", std::make_shared<MemoryDataset>(QStringList{"v"}, QList<QVariantList>{{value}}));
    run.addDataset("d", std::make_shared<MemoryDataset>(QStringList{"n"},
                                                        QList<QVariantList>{{1}, {0}, {"2"}, {""}, {3}}));
    const PreparedDocument doc = run.prepare(r);
    QCOMPARE(doc.itemsNamed(0, "Fee").size(), prints ? 1 : 0);
    QCOMPARE(doc.itemsNamed(0, "Label").size(), prints ? 1 : 0);
    // "Beside" stays at the band's top, 10, whether or not "Label" prints. Leaving out an object
    // does not move its neighbours.
    QCOMPARE(doc.itemsNamed(0, "Beside").value(0).rect.top(), 10.0);
    QStringList shownRows;
    for (const PreparedItem& i : doc.itemsNamed(0, "Row"))
        shownRows << i.text;
    QCOMPARE(shownRows, (QStringList{"1", "2", "3"}));
    // Title 10 + three rows of 5 + "Before" 5, then the fee line's 6 only where it prints.
    QCOMPARE(doc.itemsNamed(0, "Before").value(0).rect.top(), 35.0);
    // "After" follows "Before" (35 + 5 = 40) and moves down by the fee band's 6 mm only when that
    // band prints, giving 46.
    QCOMPARE(doc.itemsNamed(0, "After").value(0).rect.top(), prints ? 46.0 : 40.0);
}

void TestReportLayout::runtimeBandsInPixels() {
    // As the monthly sales report does: bands built at run time in px, on a template read from a file.
    Report r;
    r.pages = {
        page(210, 297, 10, {band(BandType::ReportTitle, 10, {text("Title", "Monthly Sales Report")})})};
    // The band's name ("ch", and "md" set below) prefixes its cells' names: ch1, ch2, md1, md2.
    Band ch = band(BandType::ColumnHeader, 46, {}, "ch");
    Band md = dataBand("yearlySales", 30);
    md.name = "md";
    for (Band* b : {&ch, &md}) {
        b->unit = Unit::Px;
        for (int i = 1; i <= 2; ++i) {
            ReportObject cell =
                text(QStringLiteral("%1%2").arg(b->name).arg(i),
                     b == &ch ? (i == 1 ? "Month" : "2024 Sales")
                              : (i == 1 ? "[yearlySales.month_name]" : R"([yearlySales."2024"])"),
                     i == 1 ? 5 : 85, 0, i == 1 ? 85 : 100, b->height);
            cell.geometry.unit = Unit::Px;
            cell.frame = FrameAll;
            // Only the amount cells of the data band get the number format. The month cells keep
            // an empty format, and their value comes out invalid, as checked at the end.
            cell.numberFormat = i == 2 && b == &md ? "%2.2n" : "";
            b->objects << cell;
        }
    }
    ReportRunner run;
    run.addDataset("yearlySales", std::make_shared<MemoryDataset>(
                                      QStringList{"month", "month_name", "2024"},
                                      QList<QVariantList>{{1, "January", 1234.5}, {2, "February", "99"}}));
    PreparedDocument doc;
    {
        // ScopedBands adds the two bands to page 0 for its own scope only. After it closes, the
        // template again holds just its title band, as checked next.
        ScopedBands added(r, 0, {ch, md});
        doc = run.prepare(r);
    }
    QCOMPARE(r.pages[0].bands.size(), 1);
    const QList<PreparedItem> cells = doc.itemsNamed(0, "md2");
    QCOMPARE(cells.size(), 2);
    // At 96 px per inch one pixel is 25.4 / 96 ≈ 0.265 mm. The first amount cell lands at x = 10 +
    // 85 px ≈ 32.5 mm and y = 10 + 10 + 46 px ≈ 32.2 mm, with size 100 x 30 px ≈ 26.5 x 7.9 mm.
    const double px = 25.4 / 96;
    QCOMPARE(cells[0].rect, QRectF(10 + 85 * px, 10 + 10 + 46 * px, 100 * px, 30 * px));
    QCOMPARE(cells[1].rect.top(), cells[0].rect.bottom());
    // "%2.2n" gives two decimals with grouping, so 1234.5 becomes "1,234.50". The item's value
    // keeps the number itself, and the stored text "99" becomes the double 99.
    QCOMPARE(cells[0].text, "1,234.50");
    QCOMPARE(cells[0].value, QVariant(1234.5));
    QCOMPARE(cells[1].value, QVariant(99.0));
    QVERIFY(!doc.itemsNamed(0, "md1")[0].value.isValid());
}

void TestReportLayout::preparedDocumentFile() {
    Report r;
    // The body is 100 − 20 − 5 = 75 mm, so it holds seven 10 mm rows. Twenty rows give 7 + 7 + 6,
    // three pages.
    r.pages = {page(100, 100, 10,
                    {dataBand("d", 10, {text("Row", "[d.n]")}),
                     band(BandType::PageFooter, 5, {text("PF", "[Page#]/[TotalPages#]")})})};
    ReportRunner run;
    run.addDataset("d", numbers(20));
    const PreparedDocument doc = run.prepare(r);
    QCOMPARE(doc.pages.size(), 3);
    const QString path = m_dir.filePath("doc.qpd");
    doc.save(path);
    const PreparedDocument back = PreparedDocument::load(path);
    // The whole document, not just its page count, must come back equal after a save and load.
    QVERIFY(back == doc);
    QCOMPARE(back.itemsNamed(2, "PF")[0].text, "3/3");

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Cuts the file in half. Loading must then throw an Error with this exact message instead of
    // returning a partial document.
    f.resize(f.size() / 2);
    f.close();
    try {
        PreparedDocument::load(path);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Cannot read prepared report %1: the file is damaged").arg(path));
    }
}

namespace {

// An invoice like the built-in receipt: Arabic title, items, totals with two decimals.
Report invoiceTemplate() {
    // The 77 mm page with margins 1 and 3 leaves 73 mm across. The items take 0..40 and the
    // amounts 45..73 of it.
    ReportObject arabic = text("Title", QString::fromUtf8("فاتورة ضريبية"), 0, 0, 73, 8);
    arabic.hAlign = HAlign::Center;
    arabic.rightToLeft = true;
    arabic.fontSize = 14;
    arabic.bold = true;
    ReportObject english = text("Title2", "Tax Invoice", 0, 8, 73, 6);
    english.hAlign = HAlign::Center;
    ReportObject name = text("Item", R"([prod details."item_name"])", 0, 0, 40, 5);
    name.rightToLeft = true;
    ReportObject total = text("LineTotal", R"([prod details."line_total"])", 45, 0, 28, 5);
    total.numberFormat = "%2.2n";
    total.hAlign = HAlign::Right;
    ReportObject vatLabel = text("VatLabel", QString::fromUtf8("VAT الضريبة المضافة"), 0, 0, 40, 5);
    ReportObject sum = text("Sum", R"([SUM([prod details."line_total"])])", 45, 0, 28, 5);
    sum.numberFormat = "%2.2n";
    sum.hAlign = HAlign::Right;
    Report r;
    Page p =
        page(77, 297, 10,
             {band(BandType::ReportTitle, 16, {arabic, english}),
              groupHeader(R"([prod details."order_id"])", 6, {text("H", "Item Decreption")}),
              dataBand("prod details", 5, {name, total}), band(BandType::GroupFooter, 6, {vatLabel, sum})});
    p.marginLeft = 1;
    p.marginRight = 3;
    r.pages = {p};
    return r;
}

std::shared_ptr<Dataset> invoiceItems() {
    return std::make_shared<MemoryDataset>(
        QStringList{"order_id", "item_name", "line_total"},
        QList<QVariantList>{{1001, QString::fromUtf8("حلاوة قلم حبر"), "1200"}, {1001, "Notebook", "34.5"}});
}

} // namespace

void TestReportLayout::pdfKeepsArabicAndNumbersAsText() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ReportRunner run;
    run.addDataset("prod details", invoiceItems());
    const PreparedDocument doc = run.prepare(invoiceTemplate());
    const QString path = m_dir.filePath("invoice.pdf");
    exportPdf(doc, path, "Invoice 1001");
    // After the export, no leftover file with the ".part" suffix may remain beside the PDF.
    QVERIFY(!QFile::exists(path + ".part"));
    const QString pdf = runTool("pdftotext", {"-enc", "UTF-8", path, "-"});
    // Shaped Arabic comes back as the letters that were written (a lam-alef ligature in "حلاوة" too), in
    // reading order, with nothing normalised.
    for (const char* expected : {"فاتورة ضريبية", "حلاوة قلم حبر", "الضريبة المضافة", "Tax Invoice",
                                 "1,200.00", "34.50", "1,234.50", "Notebook"})
        QVERIFY2(pdf.contains(QString::fromUtf8(expected)),
                 qPrintable(QStringLiteral("%1 missing in:\n%2").arg(QString::fromUtf8(expected), pdf)));
    const QString fonts = runTool("pdffonts", {path});
    // Every font is embedded: the "emb" column of pdffonts says yes.
    const QRegularExpression fontLine(
        QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"),
        QRegularExpression::MultilineOption);
    int embedded = 0;
    for (auto it = fontLine.globalMatch(fonts); it.hasNext();) {
        QCOMPARE(it.next().captured(1), "yes");
        ++embedded;
    }
    // At least one font row must have been found, so an empty or failed pdffonts output cannot
    // pass the loop vacuously.
    QVERIFY2(embedded >= 1, qPrintable(fonts));
}

namespace {

const QString kArabicItem = QString::fromUtf8("تمر سكري");
const QString kArabicName = QString::fromUtf8("علاء الدين");
const QString kArabicCity = QString::fromUtf8("الرياض");

// "order head" with every field `layout` names; the names and the city in Arabic.
InvoiceDataset arabicHead(const Report& layout) {
    QStringList fields;
    const QRegularExpression ref(QStringLiteral("\\[order head\\.\"([^\"]+)\"\\]"));
    for (const Page& p : layout.pages)
        for (const Band& b : p.bands)
            for (const ReportObject& o : b.objects)
                for (auto it = ref.globalMatch(o.text); it.hasNext();) {
                    const QString f = it.next().captured(1);
                    if (!fields.contains(f))
                        fields << f;
                }
    QVariantList row;
    for (const QString& f : fields) {
        if (f.contains(QLatin1String("first_name")))
            row << kArabicName;
        else if (f.contains(QLatin1String("_city")))
            row << kArabicCity;
        else if (f == QLatin1String("order_id"))
            row << 2064;
        else if (f.contains(QLatin1String("total")) || f.contains(QLatin1String("tax")) ||
                 f.contains(QLatin1String("shipping")) || f.contains(QLatin1String("fee")))
            row << QStringLiteral("10.00");
        else
            row << QString();
    }
    return {fields, {row}};
}

// One item row for order 2064, with amounts stored as text and an Arabic item name.
InvoiceDataset arabicItems() {
    return {{"order_id", "qty", "price", "line_total", "total_tax", "sku", "item_name", "vat_ratio"},
            {{2064, 2, "12.50", "25.00", "1.25", "DATE-1", kArabicItem, "0.05"}}};
}

} // namespace

// A PDF viewer's search finds an item, a customer and the title as they are stored: pdftotext, with
// nothing normalised, gives them back in every printed page that shows them.
void TestReportLayout::arabicIsFoundAsStoredInPrintedPages_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("expected");
    const QString title = QString::fromUtf8("فاتورة ضريبية");
    QTest::newRow("A4 invoice") << "A4 Design.fr3"
                                << QStringList{title, kArabicItem, kArabicName, kArabicCity};
    QTest::newRow("thermal template")
        << "Thermal paper size.fr3" << QStringList{title, kArabicItem, kArabicName, kArabicCity};
    // An empty name selects the built-in receipt instead of a template file.
    QTest::newRow("built-in receipt") << "" << QStringList{title, kArabicItem, kArabicName, kArabicCity};
    QTest::newRow("customer list") << "customers" << QStringList{kArabicName, kArabicCity};
}

void TestReportLayout::arabicIsFoundAsStoredInPrintedPages() {
    QFETCH(QString, which);
    QFETCH(QStringList, expected);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    PreparedDocument doc;
    if (which == QLatin1String("customers")) {
        const QStringList fields{"id",
                                 "billing_email",
                                 "last_order_date",
                                 "total_order_amount",
                                 "billing_first_name",
                                 "billing_address_1",
                                 "mobile",
                                 "City",
                                 "CityName",
                                 "Device",
                                 "country"};
        doc = prepareCustomerList(std::make_shared<MemoryDataset>(
            fields, QList<QVariantList>{{1, "a@b.sa", "2024-03-05", "150.5", kArabicName,
                                         QString::fromUtf8("شارع الملك فهد"), "0500000000", kArabicCity,
                                         kArabicCity, "Mobile", "SA"}}));
    } else {
        const Report layout =
            which.isEmpty()
                ? builtInReceipt()
                : Report::load(QStringLiteral(QUILLERBY_SOURCE_DIR "/resources/reports/") + which);
        doc = prepareInvoice(layout, arabicHead(layout), arabicItems());
    }
    const QString path = m_dir.filePath("arabic.pdf");
    exportPdf(doc, path);
    const QString pdf = runTool("pdftotext", {"-enc", "UTF-8", path, "-"});
    for (const QString& text : expected)
        QVERIFY2(pdf.contains(text), qPrintable(QStringLiteral("%1 missing in:\n%2").arg(text, pdf)));
    // The rewritten file stays whole: every cross-reference entry points at its object.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Reads the number after the last "startxref" (9 characters long): the byte offset of the
    // cross-reference table.
    const qsizetype xref =
        bytes.mid(bytes.lastIndexOf("startxref") + 9).trimmed().split('\n')[0].toLongLong();
    QCOMPARE(bytes.mid(xref, 7), QByteArray("xref\n0 "));
    // The subsection line "0 N" starts 5 bytes in, after "xref\n". The table begins on the line
    // after it, and count is the N between "xref\n0 " and that line's end.
    const qsizetype table = bytes.indexOf('\n', xref + 5) + 1;
    const int count = bytes.mid(xref + 7, table - xref - 8).toInt();
    QVERIFY(count > 5);
    // Each entry is 20 bytes, and its first 10 digits give the byte offset of the object. Entry 0
    // heads the free list and is skipped. Every other object i must start with "i 0 obj" at its
    // offset.
    for (int i = 1; i < count; ++i) {
        const qsizetype offset = bytes.mid(table + i * 20, 10).toLongLong();
        QVERIFY2(bytes.mid(offset).startsWith(QByteArray::number(i) + " 0 obj"),
                 qPrintable(QString::number(i)));
    }
}

void TestReportLayout::xlsxWritesNumbersAsNumbers() {
    ReportRunner run;
    run.addDataset("prod details", invoiceItems());
    const QString path = m_dir.filePath("invoice.xlsx");
    exportXlsx(run.prepare(invoiceTemplate()), path);
    const QString sheet = runTool("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    // Rows: the two titles, the group header, two items, the total; columns: left edge 1 mm and 46 mm.
    const auto cell = [&sheet](const QString& ref) {
        const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*>.*?</c>").arg(ref));
        return re.match(sheet).captured(0);
    };
    // A numeric cell has no t= attribute and holds the plain value, so 1200 stays a number. The
    // grouped text shown in the report is not written here.
    QVERIFY2(cell("B4").contains("<v>1200</v>") && !cell("B4").contains("t=\""), qPrintable(sheet));
    QVERIFY2(cell("B6").contains("<v>1234.5</v>") && !cell("B6").contains("t=\""), qPrintable(sheet));
    QVERIFY2(cell("A5").contains("t=\"s\""), qPrintable(sheet)); // "Notebook" is text
    const QString styles = runTool("unzip", {"-p", path, "xl/styles.xml"});
    // The "%2.2n" format appears in the styles as the spreadsheet format "#,##0.00", so a
    // spreadsheet still shows two decimals.
    QVERIFY2(styles.contains("formatCode=\"#,##0.00\""), qPrintable(styles));
}

// A list's figures reach a spreadsheet in full, in CSV and XLSX alike: large amounts, many decimals and
// negative ones. Only the binary noise of a computed sum is left out.
void TestReportLayout::tableExportsKeepEveryFigure() {
    const QList<QPair<QVariant, QString>> figures{
        {12345.67, "12345.67"},
        {1234567.5, "1234567.5"},
        {98765432.1, "98765432.1"},
        {1234567890123.45, "1234567890123.45"},
        {3.14159265358979, "3.14159265358979"},
        {0.000125, "0.000125"},
        {-0.05, "-0.05"},
        {-1234567.89, "-1234567.89"},
        {0.1 + 0.2, "0.3"},
        {42, "42"},
    };
    ExportTable table;
    table.title = QStringLiteral("Figures");
    table.headers = QStringList{"Name", "Amount"};
    QString expectedCsv = QStringLiteral("\"Name\",\"Amount\"\r\n");
    for (int i = 0; i < figures.size(); ++i) {
        table.rows << QVariantList{QStringLiteral("row %1").arg(i + 1), figures[i].first};
        // In the CSV, text is quoted and numbers are not, and every line ends in CR LF.
        expectedCsv += QStringLiteral("\"row %1\",%2\r\n").arg(i + 1).arg(figures[i].second);
    }

    const QString csv = m_dir.filePath("figures.csv");
    exportCsv(table, csv);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark, followed by the expected text.
    QCOMPARE(file.readAll(), "\xEF\xBB\xBF" + expectedCsv.toUtf8());

    const QString xlsx = m_dir.filePath("figures.xlsx");
    exportXlsx(table, xlsx);
    const QString sheet = runTool("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    for (int i = 0; i < figures.size(); ++i) {
        // Row 1 holds the headers; each figure is a number cell (no type attribute) with its full value.
        const QRegularExpression cell(QStringLiteral("<c r=\"B%1\"( [^>]*)?><v>([^<]*)</v></c>").arg(i + 2));
        const QRegularExpressionMatch m = cell.match(sheet);
        QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("B%1 in %2").arg(i + 2).arg(sheet)));
        QVERIFY2(!m.captured(1).contains(QLatin1String("t=\"")), qPrintable(m.captured(0)));
        // The writer gives 16 digits ("98765432.09999999"): the same double as the figure, which is what a
        // spreadsheet reads.
        const double written = m.captured(2).toDouble();
        QVERIFY2(
            written == figures[i].second.toDouble(),
            qPrintable(
                QStringLiteral("B%1: %2, expected %3").arg(i + 2).arg(m.captured(2), figures[i].second)));
    }
}

void TestReportLayout::imagesAndHtml() {
    ReportObject box;
    box.kind = ReportObject::Kind::Rectangle;
    box.geometry = {20, 30, 40, 20, Unit::Mm};
    box.fill = QColor(166, 202, 240);
    Report r;
    // Each row needs a 60 mm band in a 75 mm body, so two rows make two pages. The blue rectangle
    // sits at (20, 30) within each band.
    r.pages = {page(100, 100, 10, {dataBand("d", 60, {box, text("Row", "[d.n]")})})};
    ReportRunner run;
    run.addDataset("d", numbers(2));
    const PreparedDocument doc = run.prepare(r);
    QCOMPARE(doc.pages.size(), 2);

    // At 96 dpi the files are named by inserting _1, _2 … before the suffix of the given path.
    const QStringList files = exportImages(doc, m_dir.filePath("page.png"), 96);
    QCOMPARE(files, (QStringList{m_dir.filePath("page_1.png"), m_dir.filePath("page_2.png")}));
    const QImage image(files[1]);
    QCOMPARE(image.size(), QSize(378, 378)); // 100 mm at 96 dpi
    // The rectangle sits at 30..70 mm across and 40..60 mm down (margin plus its place in the band).
    const auto at = [&image](double xMm, double yMm) {
        return image.pixelColor(int(xMm * 96 / 25.4), int(yMm * 96 / 25.4));
    };
    // (50, 50) lies inside the rectangle, (50, 65) below it and (25, 50) left of it, so only the
    // first shows the fill.
    QCOMPARE(at(50, 50), QColor(166, 202, 240));
    QCOMPARE(at(50, 65), QColor(Qt::white));
    QCOMPARE(at(25, 50), QColor(Qt::white));

    const QString html = m_dir.filePath("doc.html");
    // The same runner, which still holds "d", gets the invoice items for the HTML export.
    run.addDataset("prod details", invoiceItems());
    exportHtml(run.prepare(invoiceTemplate()), html, "Invoice");
    QFile f(html);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(f.readAll());
    // The invoice fits one page, so the HTML holds exactly one page element.
    QCOMPARE(content.count("class=\"page\""), 1);
    QVERIFY(content.contains(QString::fromUtf8(">فاتورة ضريبية</div>")));
    QVERIFY(content.contains("direction:rtl;"));
    QVERIFY(content.contains(">1,234.50</div>"));
}

// Runs every test slot of this class with the given command-line arguments. It returns
// QTest::qExec's result, which is 0 when all pass.
int runLayoutTests(int argc, char** argv) {
    TestReportLayout t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_reportlayout.moc"
