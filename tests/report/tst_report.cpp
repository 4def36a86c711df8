// Expressions, number formats and the template file.

#include "core/common/error.h"
#include "report/expr/expression.h"
#include "report/invoice/invoicereport.h"
#include "report/io/templatefile.h"
#include "report/layout/reportrunner.h"
#include "report/render/reportfonts.h"
#include "reportfixture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillerby::report;
using quillerby::Error;
using namespace reporttest;

// Returns a count of failures that main adds to the counts of the three classes below; main calls
// it last.
int runLayoutTests(int argc, char** argv);

namespace {

// Three rows of one order, with amounts held as text, so the tests cover arithmetic on numeric
// text. line_total sums to 10.50 + 21 + 5.25 = 36.75, and qty sums to 2 + 3 + 1 = 6.
std::shared_ptr<Dataset> prodDetails() {
    return std::make_shared<MemoryDataset>(
        QStringList{"order_id", "qty", "price", "line_total", "item_name"},
        QList<QVariantList>{{1001, 2, "5.25", "10.50", "Pen"},
                            {1001, 3, "7", "21", "Notebook"},
                            {1001, 1, "5.25", "5.25", QString::fromUtf8("دفتر")}});
}

// One row whose tax_total is the text "1.84", so doubling it gives 3.68.
std::shared_ptr<Dataset> orderHead() {
    return std::make_shared<MemoryDataset>(QStringList{"order_id", "tax_total", "_billing_first_name"},
                                           QList<QVariantList>{{1001, "1.84", "Sara"}});
}

// A report whose title shows `object`, over a data band on "prod details" (so SUM sees all three rows).
Report oneTextReport(const ReportObject& object) {
    // On the title the row fields read the first row. Price = 10.50 / 1.05 / 2 = 5, so Total = 5 *
    // 2 = 10, while Total before vat sums every row to 36.75.
    Report r;
    r.variables = {{"Total before vat", R"(SUM([prod details."line_total"]))"},
                   {"Price", R"([prod details."line_total"] / 1.05 / [prod details."qty"])"},
                   {"Total", R"([Price] * [prod details."qty"])"}};
    // The data band has no objects and only makes its dataset's rows part of the run.
    r.pages = {page(210, 297, 10, {band(BandType::ReportTitle, 10, {object}), dataBand("prod details", 5)})};
    return r;
}

// Each call gives a fresh runner, so no dataset change made by one test reaches another.
ReportRunner runner() {
    ReportRunner run;
    run.addDataset("prod details", prodDetails());
    run.addDataset("order head", orderHead());
    // A fixed clock makes [Date] and [Time] predictable: the rows below expect "05/03/2024
    // 14:07:09".
    run.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    return run;
}

// Encodes a small red image as PNG in memory, so a picture object carries real image bytes through
// the file round trip.
QByteArray pngBytes() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Checks the expression language end to end: parsing, evaluation against the datasets, number
// formatting, and the errors a prepare or check reports.
class TestReportExpressions : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void errors_data();
    void errors();
    void hugeExpressionsAreRefused_data();
    void hugeExpressionsAreRefused();
    void circularVariables();
    void checkFailsBeforeLayout();
    void fieldsResolveAgainstTheRegisteredDatasets();
};

// The text column is the object's whole text, with literal parts around bracketed expressions. An
// empty format leaves numbers unformatted. Only the first character of decimal becomes the
// separator.
void TestReportExpressions::values_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("expected");

    QTest::newRow("precedence") << "[1 + 2 * 3]"
                                << ""
                                << "."
                                << "7";
    QTest::newRow("parentheses") << "[(1 + 2) * 3]"
                                 << ""
                                 << "."
                                 << "9";
    // Grouping from the left gives (10 - 4) - 3 = 3; from the right it would give 9.
    QTest::newRow("minus is left-associative") << "[10 - 4 - 3]"
                                               << ""
                                               << "."
                                               << "3";
    // (8 / 4) / 2 = 1, where 8 / (4 / 2) would be 4.
    QTest::newRow("division is left-associative") << "[8 / 4 / 2]"
                                                  << ""
                                                  << "."
                                                  << "1";
    QTest::newRow("unary minus") << "[-2 * -3 + 1]"
                                 << ""
                                 << "."
                                 << "7";
    QTest::newRow("literal around parts") << "Total: [2 + 3] SAR"
                                          << ""
                                          << "."
                                          << "Total: 5 SAR";
    // A text operand makes + join the values, so the numeric order_id is written after the
    // literal.
    QTest::newRow("text joining") << R"(["Order " + [order head."order_id"]])"
                                  << ""
                                  << "."
                                  << "Order 1001";
    // Both operands are numbers here, so + adds: 1 + 1001 = 1002.
    QTest::newRow("numbers add") << R"([1 + [order head.order_id]])"
                                 << ""
                                 << "."
                                 << "1002";
    QTest::newRow("quoted field") << R"([prod details."item_name"])"
                                  << ""
                                  << "."
                                  << "Pen";
    QTest::newRow("bare field, any case") << "[prod details.QTY]"
                                          << ""
                                          << "."
                                          << "2";
    QTest::newRow("doubled quote in text") << R"(["say ""hi"""])"
                                           << ""
                                           << "."
                                           << R"(say "hi")";
    // The text "1.84" is read as a number: 1.84 * 2 = 3.68.
    QTest::newRow("arithmetic on a text field") << R"([[order head."tax_total"] * 2])"
                                                << ""
                                                << "."
                                                << "3.68";
    QTest::newRow("SUM of texts over the report") << R"([SUM([prod details."line_total"])])"
                                                  << ""
                                                  << "."
                                                  << "36.75";
    // SUM evaluates its argument on each row: (2 + 3 + 1) * 2 = 12.
    QTest::newRow("SUM of an expression") << "[SUM([prod details.qty] * 2)]"
                                          << ""
                                          << "."
                                          << "12";
    QTest::newRow("variable holding SUM") << "[Total before vat]"
                                          << "%2.2n"
                                          << "."
                                          << "36.75";
    // Total goes through Price, evaluated on the first row: 10.50 / 1.05 / 2 * 2 = 10, printed
    // with two decimals.
    QTest::newRow("variable of a variable") << "[Total]"
                                            << "%2.2n"
                                            << "."
                                            << "10.00";
    QTest::newRow("date and time") << "[Date] [Time]"
                                   << ""
                                   << "."
                                   << "05/03/2024 14:07:09";
    QTest::newRow("page numbers") << "Page [Page#] of [TotalPages#]"
                                  << ""
                                  << "."
                                  << "Page 1 of 1";
    // The page number 1 is followed by the date, so one slash separates it from the date's own
    // slashes.
    QTest::newRow("built-ins ignore case") << "[page#]/[date]"
                                           << ""
                                           << "."
                                           << "1/05/03/2024";
    QTest::newRow("grouped") << "[1234567.891]"
                             << "%2.2n"
                             << "."
                             << "1,234,567.89";
    // With a comma as decimal separator, grouping switches to dots.
    QTest::newRow("grouped, comma decimals") << "[1234567.891]"
                                             << "%2.2n"
                                             << ","
                                             << "1.234.567,89";
    QTest::newRow("fixed") << "[1234567.891]"
                           << "%2.2f"
                           << "."
                           << "1234567.89";
    // 2.25 to one decimal rounds up to 2.3, and width 8 pads it to five spaces plus three
    // characters.
    QTest::newRow("width pads, half away from zero") << "[2.25]"
                                                     << "%8.1f"
                                                     << "."
                                                     << "     2.3";
    // -0.005 rounds away from zero to -0.01 rather than to -0.00.
    QTest::newRow("negative half rounds away") << "[-0.005]"
                                               << "%2.2n"
                                               << "."
                                               << "-0.01";
    // 1499.5 with no decimals rounds to 1500, which still gets its group separator.
    QTest::newRow("no decimals") << "[1499.5]"
                                 << "%2.0n"
                                 << "."
                                 << "1,500";
    QTest::newRow("format applies to numeric text") << "[prod details.line_total]"
                                                    << "%2.2n"
                                                    << "."
                                                    << "10.50";
    QTest::newRow("format leaves other text") << R"(["TOTALS"])"
                                              << "%2.2n"
                                              << "."
                                              << "TOTALS";
    // The format applies to each bracketed part on its own, while the literal " + " between them
    // is left as it is.
    QTest::newRow("format on every part") << "[1] + [2.5]"
                                          << "%.1f"
                                          << "."
                                          << "1.0 + 2.5";
}

// Prepares the one-text report with the row's format and separator, and then expects exactly one
// printed item on the first page.
void TestReportExpressions::values() {
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, decimal);
    QFETCH(QString, expected);
    ReportObject o = reporttest::text("Text1", text);
    o.numberFormat = format;
    o.decimalSeparator = decimal.at(0);
    PreparedDocument doc;
    try {
        doc = runner().prepare(oneTextReport(o));
    } catch (const Error& e) {
        // An Error from prepare becomes a test failure that shows its message, instead of escaping
        // the slot.
        QFAIL(qPrintable(e.message()));
    }
    const QList<PreparedItem> items = doc.itemsNamed(0, "Text1");
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].text, expected);
}

// A template file may hold any text: nesting and length are bounded before the stack is (parsing,
// evaluating and freeing a tree recurse over its depth).
void TestReportExpressions::hugeExpressionsAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // the start of the message; empty: it parses and evaluates
    // 20000 opening brackets with no closing ones have to stop at the depth limit, before the
    // unbalanced end is reached.
    QTest::newRow("deep brackets") << QString(20000, u'(') + u'1' << "the expression nests too deep";
    QTest::newRow("deep signs") << QString(20000, u'-') + u'1' << "the expression nests too deep";
    QTest::newRow("deep SUMs") << QStringLiteral("SUM(").repeated(5000) << "the expression nests too deep";
    // 10001 ones joined by plus signs stay flat in depth, but the part count refuses them.
    QTest::newRow("long chain") << QStringLiteral("1") + QStringLiteral("+1").repeated(10000)
                                << "the expression has more than 2000 parts";
    // 90 nested brackets are accepted, so the depth limit lies above what such a template needs.
    QTest::newRow("brackets a template may hold") << QString(90, u'(') + u'2' + QString(90, u')') << "";
    QTest::newRow("a long sum a template may hold")
        << QStringLiteral("1") + QStringLiteral("+1").repeated(1500) << "";
}

void TestReportExpressions::hugeExpressionsAreRefused() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    // Answers every field with an empty value and every SUM with 0, so the accepted rows evaluate
    // without datasets. Those rows hold only literals and give 2 and 1501.
    struct NoData : EvalContext {
        QVariant reference(const ExprNode&) override { return {}; }
        double sum(const ExprNode&) override { return 0; }
    } context;
    // A parse that succeeds on a row expecting an error fails with "parsed". A thrown error on an
    // accepted row fails because error is empty, and shows the first 200 characters of the
    // message.
    try {
        const Expression e = parseExpression(text);
        QVERIFY2(error.isEmpty(), "parsed");
        QVERIFY(numberOf(evaluate(*e.root, context)) > 0);
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(error) && !error.isEmpty(), qPrintable(e.message().left(200)));
    }
    // In a text too.
    try {
        // The same text wrapped in brackets goes through the template-text parser, which has to
        // enforce the same limits.
        parseText(QLatin1Char('[') + text + QLatin1Char(']'));
        QVERIFY(error.isEmpty());
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(error) && !error.isEmpty(), qPrintable(e.message().left(200)));
    }
}

// Each expected message is the object name, the reason and, for expression faults, the bracketed
// expression where the fault lies.
void TestReportExpressions::errors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown field")
        << R"([prod details."qtyy"])"
        << ""
        << R"(Text1: unknown field "prod details"."qtyy" in [prod details."qtyy"])";
    QTest::newRow("unknown dataset") << R"([prod detail."qty"])"
                                     << ""
                                     << R"(Text1: unknown dataset "prod detail" in [prod detail."qty"])";
    QTest::newRow("unknown variable") << "Sum: [Foo]"
                                      << ""
                                      << R"(Text1: unknown variable "Foo" in [Foo])";
    QTest::newRow("dataset without field")
        << "[order head]"
        << ""
        << R"(Text1: a field name must follow "order head" in [order head])";
    QTest::newRow("ends too early") << "[1 + ]"
                                    << ""
                                    << "Text1: the expression ends too early in [1 + ]";
    // The unclosed SUM is reported at the "]" that ends the expression.
    QTest::newRow("missing parenthesis") << "[SUM(1 + 2]"
                                         << ""
                                         << R"x(Text1: expected ")" before "]" in [SUM(1 + 2])x";
    QTest::newRow("missing bracket") << "Total [prod details.qty"
                                     << ""
                                     << R"(Text1: missing "]" in [prod details.qty)";
    QTest::newRow("unknown function") << "[AVG(1)]"
                                      << ""
                                      << R"(Text1: unknown function "AVG" in [AVG(1)])";
    QTest::newRow("unterminated text") << R"(["abc])"
                                       << ""
                                       << R"(Text1: unterminated text in ["abc])";
    // The literal text around the empty brackets is not part of the message.
    QTest::newRow("empty") << "a [] b"
                           << ""
                           << "Text1: empty expression in []";
    QTest::newRow("two operands") << "[2 3]"
                                  << ""
                                  << R"(Text1: unexpected "3" in [2 3])";
    // The divisor only becomes zero when evaluated, so this error comes from evaluation, not
    // parsing.
    QTest::newRow("division by zero") << "[1 / (2 - 2)]"
                                      << ""
                                      << "Text1: division by zero in [1 / (2 - 2)]";
    QTest::newRow("text is not a number")
        << "[prod details.item_name * 2]"
        << ""
        << R"(Text1: "Pen" is not a number in [prod details.item_name * 2])";
    // SUM stops at the first row that is not numeric, so the message names "Pen".
    QTest::newRow("SUM of texts") << "[SUM([prod details.item_name])]"
                                  << ""
                                  << R"(Text1: "Pen" is not a number in [SUM([prod details.item_name])])";
    // A format error refers to no expression, so the message has no "in" part.
    QTest::newRow("bad number format") << "[1]"
                                       << "%x"
                                       << R"(Text1: unknown number format "%x")";
}

// Unlike values, the whole message is compared, and a prepare that succeeds fails the row.
void TestReportExpressions::errors() {
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, error);
    ReportObject o = reporttest::text("Text1", text);
    o.numberFormat = format;
    Report report = oneTextReport(o);
    try {
        runner().prepare(report);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.message(), error);
    }
}

// Twice refers to Half, and Half refers back to Twice. check reports the cycle under the variable
// appended first, together with its expression.
void TestReportExpressions::circularVariables() {
    Report report = oneTextReport(reporttest::text("Text1", "[1]"));
    report.variables.append(Variable{"Twice", "2 * [Half]"});
    report.variables.append(Variable{"Half", "[Twice] / 2"});
    try {
        runner().check(report);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.message(), R"(Twice: variable "Twice" refers to itself in 2 * [Half])");
    }
}

// The dataset has columns but no rows, so the data band would never print; check and prepare still
// have to find the unknown field.
void TestReportExpressions::checkFailsBeforeLayout() {
    // An error in a band that is never printed (no rows) is still found, and objects without a name are
    // named by their band.
    Report r;
    ReportObject unnamed = reporttest::text({}, "[prod details.nope]");
    Band data = dataBand("prod details", 5, {reporttest::text("Ok", "[1]"), unnamed});
    data.name = "md";
    r.pages = {page(210, 297, 10, {data})};
    ReportRunner run;
    run.addDataset("prod details",
                   std::make_shared<MemoryDataset>(QStringList{"qty"}, QList<QVariantList>{}));
    QVERIFY_THROWS_EXCEPTION(Error, run.check(r));
    try {
        run.prepare(r);
        QFAIL("no error");
    } catch (const Error& e) {
        // The unnamed object is the second in band md, hence "md object 2".
        QCOMPARE(e.message(), R"(md object 2: unknown field "prod details"."nope" in [prod details.nope])");
    }
    // The condition lacks its closing bracket. Prepending the group moves the data band to index
    // 1, where removeLast drops the faulty object so that only the group error remains.
    Band group = groupHeader("[prod details.qty", 5);
    r.pages[0].bands.prepend(group);
    r.pages[0].bands[1].objects.removeLast();
    try {
        run.check(r);
        QFAIL("no error");
    } catch (const Error& e) {
        // A band without a name is named after its type.
        QCOMPARE(e.message(), R"(groupHeader band: expected "]" in [prod details.qty)");
    }
}

// orderHead has no mobile column, so the first check fails. Adding a dataset under the same name
// replaces it, and removing it makes the field unknown again.
void TestReportExpressions::fieldsResolveAgainstTheRegisteredDatasets() {
    // The same template checks against whatever is registered at the time: a query-backed dataset from
    // the core library only has to answer the Dataset interface.
    Report r = oneTextReport(reporttest::text("Text1", "[order head.mobile]"));
    ReportRunner run = runner();
    QVERIFY_THROWS_EXCEPTION(Error, run.check(r));
    run.addDataset("order head", std::make_shared<MemoryDataset>(QStringList{"mobile"},
                                                                 QList<QVariantList>{{"0501234567"}}));
    run.check(r);
    QCOMPARE(run.prepare(r).itemsNamed(0, "Text1").value(0).text, "0501234567");
    run.removeDataset("order head");
    QVERIFY_THROWS_EXCEPTION(Error, run.check(r));
}

// Covers writing and reading template files: a full round trip, omitted defaults, damaged input,
// failed saves, and bands added only while a report is being built.
class TestTemplateFile : public QObject {
    Q_OBJECT

private slots:
    void roundTripKeepsEveryProperty();
    void defaultsAreLeftOut();
    void damagedFiles_data();
    void damagedFiles();
    void writingIsAtomic();
    void runtimeBandsComeAndGo();

private:
    // Shared by every slot of one object and removed with it, so files written by one slot are
    // still there for the slots that follow.
    QTemporaryDir m_dir;
};

// Sets every property away from its default so that a lost attribute shows up. The title text
// mixes Arabic, a CRLF line end, quotes, XML markup characters and trailing spaces, all of which
// have to survive escaping.
void TestTemplateFile::roundTripKeepsEveryProperty() {
    Report r;
    r.variables = {{"Total before vat", R"(SUM([prod details."line_total"]))"}, {"Empty", ""}};
    ReportObject title =
        reporttest::text("Text1", QString::fromUtf8("فاتورة ضريبية\r\nTax \"Invoice\" <&>  "), 1.5, 2, 70, 6);
    title.fontFamily = "DejaVu Sans";
    title.fontSize = 12.5;
    title.bold = title.italic = true;
    title.textColor = QColor(10, 20, 30);
    title.hAlign = HAlign::Center;
    title.vAlign = VAlign::Bottom;
    title.rightToLeft = true;
    title.wordWrap = false;
    title.autoSize = true;
    title.clip = false;
    title.shrinkToFit = true;
    title.elide = true;
    title.frame = FrameLeft | FrameBottom;
    title.lineWidth = 2;
    title.lineColor = QColor(0, 0, 255, 128);
    title.fill = QColor(192, 220, 192);
    ReportObject cell = reporttest::text("Memo5", "[yearlySales.\"2024\"]", 185, 0, 100, 30);
    // The cell and its band use pixels, so the unit is stored separately on objects and on bands.
    cell.geometry.unit = Unit::Px;
    cell.numberFormat = "%2.2n";
    cell.decimalSeparator = QLatin1Char(',');
    cell.frame = FrameAll;
    cell.expressions = false;
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.name = "Logo";
    picture.geometry = {0, 0, 20, 10, Unit::Mm};
    picture.imageData = pngBytes();
    picture.keepAspect = false;
    ReportObject line;
    line.kind = ReportObject::Kind::Line;
    // A line of zero height is a horizontal rule and has to keep its zero height.
    line.geometry = {0, 9, 70, 0, Unit::Mm};
    line.lineWidth = 0.5;
    ReportObject rect;
    rect.kind = ReportObject::Kind::Rectangle;
    rect.geometry = {1, 1, 10, 10, Unit::Mm};
    rect.fill = Qt::yellow;
    rect.printWhen = R"([order head."order_fee_total"])";
    title.printWhen = "[Page#] - 1";
    Band md = dataBand("yearlySales", 30, {cell});
    md.unit = Unit::Px;
    md.name = "md";
    Page first =
        page(77, 297, 10,
             {band(BandType::ReportTitle, 40, {title, picture, line, rect}), band(BandType::PageHeader, 5),
              band(BandType::ColumnHeader, 5), groupHeader(R"([prod details."order_id"])", 5), md,
              band(BandType::GroupFooter, 5), band(BandType::ColumnFooter, 5), band(BandType::Summary, 5),
              band(BandType::PageFooter, 5)});
    // Index 7 is the Summary band in the list above; index 4, compared below, is md.
    first.bands[7].printWhen = R"([order head."order_fee_names"])";
    first.marginLeft = 1;
    first.marginRight = 3;
    first.name = "Page1";
    Page second;
    second.landscape = true;
    r.pages = {first, second};

    const QString path = m_dir.filePath("round.fr3");
    r.save(path);
    const Report back = Report::load(path);
    QCOMPARE(back.pages.size(), 2);
    QCOMPARE(back.pages[0].bands[0].objects[0].text, title.text);
    QCOMPARE(back.pages[0].bands[0].objects[0], title);
    QCOMPARE(back.pages[0].bands[4], md);
    QVERIFY(back == r);
    // Writing the loaded report again has to give the same bytes, so nothing is reordered or
    // reformatted on load.
    QCOMPARE(writeTemplate(back), writeTemplate(r));
    // The second page is a default-constructed page set to landscape, and its paper width is
    // expected to be 297 mm.
    QCOMPARE(back.pages[1].paperWidthMm(), 297.0);
}

void TestTemplateFile::defaultsAreLeftOut() {
    Report r;
    r.pages = {page(210, 297, 10,
                    {band(BandType::ReportTitle, 10, {reporttest::text("Text1", "Hi", 0, 0, 40, 5)})})};
    // The page's 210 by 297 size, its 10 mm margins and the object's zero position are all
    // defaults, so none of them is written; w and h are.
    QCOMPARE(QString::fromUtf8(writeTemplate(r)),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<report>\n"
                            " <page>\n"
                            "  <band type=\"title\" height=\"10\">\n"
                            "   <text name=\"Text1\" w=\"40\" h=\"5\">Hi</text>\n"
                            "  </band>\n"
                            " </page>\n"
                            "</report>\n"));
    // A text written without the fitting options (as every file before them) clips and neither shrinks
    // nor elides.
    const ReportObject back = readTemplate(writeTemplate(r), "t.fr3").pages[0].bands[0].objects[0];
    // Options left out of the file have to read back as clip on, shrink off and elide off.
    QVERIFY(back.clip && !back.shrinkToFit && !back.elide);
    QVERIFY(back == r.pages[0].bands[0].objects[0]);
}

void TestTemplateFile::damagedFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fault");

    QTest::newRow("foreign XML") << QByteArray("<html><body/></html>")
                                 << "line 1: not a report template (it starts with <html>)";
    QTest::newRow("empty") << QByteArray() << "line 1: Premature end of document.";
    QTest::newRow("cut off") << QByteArray("<report>\n<page>\n<band type=\"title\" height=\"1")
                             << "line 3: Premature end of document.";
    // The explicit length keeps the bytes after the leading NUL, which a plain C string would
    // drop.
    QTest::newRow("binary") << QByteArray("\x00\x01PK\x03\x04", 6) << "line 1: Start tag expected.";
    QTest::newRow("unknown band") << QByteArray("<report>\n<page>\n<band type=\"detail\"/></page></report>")
                                  << "line 3: unknown band type \"detail\"";
    QTest::newRow("bad number") << QByteArray("<report>\n<page width=\"abc\"/></report>")
                                << "line 2: \"abc\" is not a number (attribute \"width\")";
    QTest::newRow("unknown attribute") << QByteArray("<report><page><band type=\"title\"><text sise=\"3\"/>"
                                                     "</band></page></report>")
                                       << "line 1: unknown attribute \"sise\" on <text>";
    QTest::newRow("unknown element")
        << QByteArray("<report><page><band type=\"title\"><memo/></band></page></report>")
        << "line 1: unexpected element <memo>";
    QTest::newRow("group without condition")
        << QByteArray("<report><page><band type=\"groupHeader\"/></page></report>")
        << "line 1: a group header needs a condition";
    QTest::newRow("damaged picture") << QByteArray(
                                            "<report><page><band type=\"title\"><picture name=\"Logo\">"
                                            "iVBORw0KGgo=</picture></band></page></report>")
                                     << "line 1: picture \"Logo\" holds no PNG or JPEG image";
    QTest::newRow("bad flag") << QByteArray("<report><page><band type=\"title\"><text shrink=\"yes\"/>"
                                            "</band></page></report>")
                              << "line 1: \"yes\" is not 0 or 1 (attribute \"shrink\")";
    QTest::newRow("bad colour") << QByteArray("<report><page><band type=\"title\"><text fill=\"red\"/>"
                                              "</band></page></report>")
                                << "line 1: \"red\" is not a colour (attribute \"fill\")";
}

// kept holds a known report before the load; after the error it has to be unchanged, so a failed
// load never assigns a partial report.
void TestTemplateFile::damagedFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);
    const QString path = m_dir.filePath("damaged.fr3");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    Report kept;
    kept.pages = {page(77, 297, 1, {})};
    const Report before = kept;
    try {
        kept = Report::load(path);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot read report template %1: %2").arg(path, fault));
    }
    QVERIFY(kept == before);
}

// A save into a folder that does not exist has to fail with the write message and leave the
// earlier file byte for byte as it was.
void TestTemplateFile::writingIsAtomic() {
    const QString path = m_dir.filePath("kept.fr3");
    Report r;
    r.pages = {page(77, 297, 1, {})};
    r.save(path);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString missing = m_dir.filePath("no/such/folder/x.fr3");
    try {
        r.save(missing);
        QFAIL("no error");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot write report template %1: ").arg(missing)),
                 qPrintable(e.message()));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // Hidden files are listed too, so a leftover temporary file whose name contains "kept" would
    // show up next to kept.fr3.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("kept"),
             QStringList{"kept.fr3"});
}

// ScopedBands adds bands to a page for its lifetime and takes them out again when it is destroyed,
// including when an exception unwinds the scope.
void TestTemplateFile::runtimeBandsComeAndGo() {
    Report r;
    r.pages = {page(210, 297, 10,
                    {band(BandType::ReportTitle, 10, {reporttest::text("T", "Monthly Sales Report")})})};
    const Report original = r;
    const QList<Band> runtime = {band(BandType::ColumnHeader, 46, {}, "ch"), dataBand("yearlySales", 30),
                                 band(BandType::ColumnFooter, 46, {}, "cf")};
    // A data band without a name is refused, and the report is left as it was.
    QVERIFY_THROWS_EXCEPTION(Error, ScopedBands(r, 0, runtime)); // the data band has no name
    QVERIFY(r == original);
    QList<Band> named = runtime;
    named[1].name = "md";
    try {
        ScopedBands added(r, 0, named);
        QCOMPARE(r.pages[0].bands.size(), 4);
        // The three bands follow the existing title, so md lands at index 2.
        QCOMPARE(r.pages[0].bands[2].name, "md");
        throw Error("building the report failed");
    } catch (const Error&) {
    }
    QVERIFY(r == original);
    // The same band can be added twice, and removeBand returns how many bands of that name it took
    // out.
    r.addBand(0, named[0]);
    r.addBand(0, named[0]);
    QCOMPARE(r.removeBand("ch"), 2);
    QVERIFY(r == original);
    // The report has a single page, so adding to page 1 throws.
    QVERIFY_THROWS_EXCEPTION(Error, r.addBand(1, named[0]));
}

// The receipt that stands in for a missing invoice template: its paper, its texts and amounts for one order.
class TestBuiltInReceipt : public QObject {
    Q_OBJECT
private slots:
    // Checks the built-in receipt's paper and, for one order, the text of each named object on the
    // page.
    void receipt() {
        const Report r = builtInReceipt();
        QCOMPARE(r.pages.size(), 1);
        const Page& page = r.pages[0];
        QCOMPARE((QList<double>{page.width, page.height, page.marginLeft, page.marginTop, page.marginRight,
                                page.marginBottom}),
                 (QList<double>{77, 297, 1, 10, 3, 10}));

        // These head values for the QR fields match the published example in the QR tests, so
        // TaxInvoiceQr has to show the same base64 text.
        InvoiceDataset head{
            {"order_id", "_billing_first_name", "mobile", "_billing_city", "post_date", "_billing_address_1",
             "customer_note", "tax_total", "order_shipping", "order_total", "seller_name",
             "vat_registration_number", "invoice_time", "invoice_total", "vat_total", "seller_name_arabic",
             "order_fee_total", "order_fee_names"},
            {{"7", "Ann", "0500000001", QString::fromUtf8("الرياض"), "2024-03-05", "1 Main St", "", "2.88",
              "10", "70.38", "Bobs Records", "310122393500003", "2022-04-25T15:30:00Z", 1000, 150,
              QString::fromUtf8("تسجيلات بوب"), "0.00", ""}}};
        InvoiceDataset items{{"order_id", "qty", "price", "line_total", "item_name"},
                             {{"7", "2", "26.25", "52.50", "Lamp"}, {"7", "1", "5", "5", "Cable"}}};
        const PreparedDocument doc = prepareInvoice(r, head, items);
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.pages[0].size, QSizeF(77, 297));
        // Prices and totals come out with two decimals: "5" becomes 5.00, and TotalValue1 is the
        // line totals 52.50 + 5 = 57.50.
        const QList<QPair<QString, QStringList>> expected{
            {"TitleArabic", {QString::fromUtf8("فاتورة ضريبية")}},
            {"TitleEnglish", {"Tax Invoice"}},
            {"SellerName", {"Bobs Records"}},
            {"SellerNameArabic", {QString::fromUtf8("تسجيلات بوب")}},
            {"SellerVatNumber", {"VAT Registration No: 310122393500003"}},
            {"TaxInvoiceQr",
             {"AQxCb2JzIFJlY29yZHMCDzMxMDEyMjM5MzUwMDAwMwMUMjAyMi0wNC0yNVQxNTozMDowMFoEBzEwMDAuMDAFBjE1MC4wMA"
              "=="}},
            {"HeadValue1", {"7"}},
            {"HeadValue4", {QString::fromUtf8("الرياض")}},
            {"ItemCaption1", {"Item Decreption"}},
            {"ItemQty", {"2", "1"}},
            {"ItemPrice", {"26.25", "5.00"}},
            {"ItemTotal", {"52.50", "5.00"}},
            {"TotalLabel1", {"Total Amount Before VAT"}},
            {"TotalLabel2", {QString::fromUtf8("VAT الضريبة المصافة")}},
            {"TotalLabel3", {"Order Shipping"}},
            {"TotalLabel4", {"Total"}},
            {"TotalValue1", {"57.50"}},
            {"TotalValue2", {"2.88"}},
            {"TotalValue3", {"10.00"}},
            {"TotalValue4", {"70.38"}},
            // An order without fees has no fee line.
            {"FeeLabel", {}},
            {"FeeValue", {}}};
        // Collects every item of a name on the first page in order, so a data-band object gives
        // one text per row and an empty list means it was not printed.
        for (const auto& [name, texts] : expected) {
            QStringList shown;
            for (const PreparedItem& item : doc.itemsNamed(0, name))
                shown << item.text;
            QCOMPARE(shown, texts);
        }
    }

    // It is a template like any other: it writes and reads back unchanged; a file that does not load gives
    // it.
    void fallback() {
        // Saving and loading the receipt has to give back an equal report.
        QTemporaryDir dir;
        const QString path = dir.filePath("receipt.fr3");
        builtInReceipt().save(path);
        QVERIFY(Report::load(path) == builtInReceipt());
        QFile broken(dir.filePath("broken.fr3"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<report><page><band type=\"nonsense\"/></page></report>");
        broken.close();
        // The reason is the file's fault; an empty path has none.
        for (const QString& p : {QString(), dir.filePath("missing.fr3"), broken.fileName()}) {
            QString why = QStringLiteral("stale");
            QVERIFY(invoiceTemplate(p, &why) == builtInReceipt());
            QCOMPARE(why.isEmpty(), p.isEmpty());
            if (!p.isEmpty())
                QVERIFY2(why.contains(QFileInfo(p).fileName()), qPrintable(why));
        }
        // A file that loads gives its own report, here equal to the receipt, and clears why.
        QString why = QStringLiteral("stale");
        QVERIFY(invoiceTemplate(path, &why) == builtInReceipt());
        QVERIFY(why.isEmpty());
    }
};

// The GUI application and the registered fonts are in place before any test runs; if registration
// fails the process exits with 1.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!registerReportFonts())
        return 1;
    int failures = 0;
    {
        TestReportExpressions t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        TestTemplateFile t;
        failures += QTest::qExec(&t, argc, argv);
    }
    {
        TestBuiltInReceipt t;
        failures += QTest::qExec(&t, argc, argv);
    }
    failures += runLayoutTests(argc, argv);
    // The sum of the failure counts only decides between 0 and 1, so a large total never overflows
    // the exit status.
    return failures == 0 ? 0 : 1;
}

#include "tst_report.moc"
