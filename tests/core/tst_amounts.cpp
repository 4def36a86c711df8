/*
 * Table-driven QtTest checks of formatAmount and parseAmount. Format rows give a thousands
 * separator and a decimal separator for the picture, a count of decimals, a number and the
 * regional separators, and compare the exact text that comes out. Parse rows give input text and
 * say whether it must be accepted and with what value. The read-back rows format with "." as the
 * decimal setting, parse the result and expect the amount as rounded. Each *_data slot declares
 * columns that its test slot fetches by the same name and type, so a renamed or retyped column
 * breaks the fetch.
 */
#include "core/common/amounts.h"

#include <QtTest>

using quillerby::formatAmount;
using quillerby::parseAmount;
using quillerby::RegionalSeparators;

namespace {
const QString kComma = QStringLiteral(",");
const QString kDot = QStringLiteral(".");
// Separators are given group character first and decimal character second; the "german" row shows
// this, since kGerman produces "1.234.567,89".
const RegionalSeparators kEnglish{QLatin1Char(','), QLatin1Char('.')};
const RegionalSeparators kGerman{QLatin1Char('.'), QLatin1Char(',')};
// Qt's French locale groups with a narrow no-break space.
const RegionalSeparators kFrench{QChar(0x202F), QLatin1Char(',')};
} // namespace

// Registers RegionalSeparators with the meta-type system, so it can be used as a column type in
// addColumn and read with QFETCH; without it those calls do not compile.
Q_DECLARE_METATYPE(RegionalSeparators)

class TestAmounts : public QObject {
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void parse_data();
    void parse();
    void formattedAmountsReadBack_data();
    void formattedAmountsReadBack();
};

// Declares the columns in the order the rows stream their values; each newRow must supply all six
// values, in this order and with these types.
void TestAmounts::format_data() {
    QTest::addColumn<QString>("thousandsSep");
    QTest::addColumn<QString>("decimalSep");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("num");
    QTest::addColumn<RegionalSeparators>("regional");
    QTest::addColumn<QString>("expected");

    // Default settings: grouping and exactly the configured decimals.
    QTest::newRow("grouped") << kComma << kDot << 2 << 1234567.891 << kEnglish << "1,234,567.89";
    QTest::newRow("below one") << kComma << kDot << 2 << 0.5 << kEnglish << "0.50";
    QTest::newRow("zero") << kComma << kDot << 2 << 0.0 << kEnglish << "0.00";
    QTest::newRow("negative") << kComma << kDot << 2 << -1234.5 << kEnglish << "-1,234.50";
    QTest::newRow("three decimals") << kComma << kDot << 3 << 98765.4321 << kEnglish << "98,765.432";
    // 1234.5 with no decimals rounds half away from zero to 1235, which still needs one group
    // separator.
    QTest::newRow("no decimals") << kComma << kDot << 0 << 1234.5 << kEnglish << "1,235";
    // 999.5 rounds up to 1000, and the extra digit this carry adds brings in a group separator
    // that the unrounded value would not have.
    QTest::newRow("no decimals, carry") << kComma << kDot << 0 << 999.5 << kEnglish << "1,000";
    QTest::newRow("no decimals, below half") << kComma << kDot << 0 << 0.4 << kEnglish << "0";

    // One group separator per group, none in front of a full first group.
    QTest::newRow("hundred thousand") << kComma << kDot << 2 << 100000.0 << kEnglish << "100,000.00";
    QTest::newRow("million") << kComma << kDot << 2 << 1000000.0 << kEnglish << "1,000,000.00";
    QTest::newRow("billion") << kComma << kDot << 2 << 1234567890.12 << kEnglish << "1,234,567,890.12";

    // The written separators are the regional ones, not the picture's.
    QTest::newRow("german") << kComma << kDot << 2 << 1234567.891 << kGerman << "1.234.567,89";
    // The expected text is built with 'x' placeholders that are replaced by U+202F, so the narrow
    // no-break space stays visible in the source.
    QTest::newRow("french")
        << kComma << kDot << 2 << 1234567.891 << kFrench
        << QString(QStringLiteral("1x234x567,89")).replace(QLatin1Char('x'), QChar(0x202F));

    // "." as thousands separator becomes the picture's decimal point: no grouping, "##0" are decimals.
    QTest::newRow("dot separator") << kDot << kDot << 2 << 1234.5 << kEnglish << "1234.50000";
    // With zero configured decimals only the three picture places remain, so 12 becomes "12.000".
    QTest::newRow("dot separator, no decimals") << kDot << kDot << 0 << 12.0 << kEnglish << "12.000";
    QTest::newRow("dot separator, millions")
        << kDot << kDot << 2 << 1234567.891 << kEnglish << "1234567.89100";
    QTest::newRow("dot separator, german") << kDot << kDot << 2 << 1234.5 << kGerman << "1234,50000";
    QTest::newRow("dot separator, below one") << kDot << kDot << 2 << 0.5 << kEnglish << "0.50000";
    // An empty separator setting (a fresh settings row) simply leaves grouping off.
    QTest::newRow("no separator") << QString() << kDot << 2 << 1234567.891 << kEnglish << "1234567.89";
    // Without "." in the picture every place is an integer place; the "00" demand leading zeros.
    QTest::newRow("no decimal point") << kComma << QString() << 2 << 5.4 << kEnglish << "005";

    // Signs: dropped when the amount rounds to zero, kept in front of any group separator.
    QTest::newRow("negative to zero") << kComma << kDot << 2 << -0.004 << kEnglish << "0.00";
    // -0.0 compares equal to zero, so it is written without a sign, like an amount that rounds to
    // zero.
    QTest::newRow("negative zero") << kComma << kDot << 2 << -0.0 << kEnglish << "0.00";
    QTest::newRow("negative rounds away") << kComma << kDot << 2 << -0.005 << kEnglish << "-0.01";
    // -999.995 rounds to -1000.00, and the minus sign goes in front of the "1," group that the
    // carry creates.
    QTest::newRow("negative carry to group") << kComma << kDot << 2 << -999.995 << kEnglish << "-1,000.00";

    // Rounding: half away from zero on the 18-digit decimal value of the stored double.
    QTest::newRow("2.675 stored below") << kComma << kDot << 2 << 2.675 << kEnglish << "2.67";
    // 0.125 is exact in binary, so this is a true half, and half away from zero gives 0.13.
    QTest::newRow("0.125 exact half") << kComma << kDot << 2 << 0.125 << kEnglish << "0.13";
    QTest::newRow("half, no decimals") << kComma << kDot << 0 << 2.5 << kEnglish << "3";
    // -2.5 rounds away from zero to -3, not to the even -2.
    QTest::newRow("negative half") << kComma << kDot << 0 << -2.5 << kEnglish << "-3";
    // 0.154999999999999999 at 18 digits; a 17-digit rendering would read 0.155 and round up.
    QTest::newRow("0.155 at 18 digits") << kComma << kDot << 2 << 0.155 << kEnglish << "0.15";
    // 1000.00500000000000 at 18 digits although the double lies below the half.
    QTest::newRow("1000.005 at 18 digits") << kComma << kDot << 2 << 1000.005 << kEnglish << "1,000.01";
    // The double is 12345678901234567168; only 17 significant digits are written.
    QTest::newRow("17 significant digits")
        << kComma << kDot << 2 << 12345678901234567890.0 << kEnglish << "12,345,678,901,234,567,000.00";

    // Amounts differing only beyond the configured decimals look the same.
    QTest::newRow("beyond decimals a") << kComma << kDot << 2 << 1.234 << kEnglish << "1.23";
    QTest::newRow("beyond decimals b") << kComma << kDot << 2 << 1.2349 << kEnglish << "1.23";
}

void TestAmounts::format() {
    QFETCH(QString, thousandsSep);
    QFETCH(QString, decimalSep);
    QFETCH(int, digits);
    QFETCH(double, num);
    QFETCH(RegionalSeparators, regional);
    QFETCH(QString, expected);

    // The arguments follow the column order: picture thousands separator, picture decimal
    // separator, decimals, number, regional separators.
    QCOMPARE(formatAmount(thousandsSep, decimalSep, digits, num, regional), expected);
}

// Rows that must be rejected still supply a value, 0.0, because every row has to fill every
// column; the test slot ignores it.
void TestAmounts::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    QTest::newRow("plain integer") << "12" << true << 12.0;
    QTest::newRow("shop decimal") << "12.5" << true << 12.5;
    // The English and German groupings both parse to the same value, because parseAmount reads
    // only the text and has no regional setting to go by.
    QTest::newRow("english grouped") << "1,234,567.89" << true << 1234567.89;
    QTest::newRow("german grouped") << "1.234.567,89" << true << 1234567.89;
    QTest::newRow("negative grouped") << "-1,234.50" << true << -1234.5;
    QTest::newRow("plus sign") << "+12" << true << 12.0;
    QTest::newRow("spaces trimmed") << "  12.5 " << true << 12.5;
    // Output in the dot-separator style reads back as a plain decimal number, with the extra zero
    // places ignored.
    QTest::newRow("dot separator output") << "1234.50000" << true << 1234.5;
    QTest::newRow("dot separator, no decimals") << "12.000" << true << 12.0;
    // A lone "." is always the decimal point; a lone "," only when not followed by exactly 3 digits.
    QTest::newRow("lone dot, three digits") << "1.234" << true << 1.234;
    QTest::newRow("lone comma, three digits") << "1,234" << true << 1234.0;
    QTest::newRow("decimal comma") << "0,5" << true << 0.5;
    QTest::newRow("decimal comma, two digits") << "12,50" << true << 12.5;
    // A comma followed by four digits cannot be a group, so it is taken as the decimal point.
    QTest::newRow("decimal comma, four digits") << "1,2345" << true << 1.2345;
    QTest::newRow("repeated commas group") << "1,000,000" << true << 1000000.0;
    QTest::newRow("repeated dots group") << "1.000.000" << true << 1000000.0;
    QTest::newRow("no integer digits") << ".5" << true << 0.5;
    QTest::newRow("no fraction digits") << "5." << true << 5.0;
    QTest::newRow("grouped, empty fraction") << "1,234." << true << 1234.0;

    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("trailing letter") << "12a" << false << 0.0;
    // Exponent notation is rejected, even though a general number parser would accept it.
    QTest::newRow("exponent") << "1e5" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("double sign") << "--5" << false << 0.0;
    QTest::newRow("separator only") << "." << false << 0.0;
    QTest::newRow("space inside") << "1 234" << false << 0.0;
    // Only blanks are trimmed, as the database's copy of the rule does.
    QTest::newRow("leading tab") << "\t12.5" << false << 0.0;
    QTest::newRow("trailing line break") << "12.5\n" << false << 0.0;
    QTest::newRow("no-break space") << QStringLiteral("\u00a012.5") << false << 0.0;
    // Grouping rule shown by the rows up to mixed separators: the first group has one to three
    // digits and cannot be empty, and every later group has exactly three.
    QTest::newRow("single-digit groups") << "1,2,3" << false << 0.0;
    QTest::newRow("short middle group") << "1,23,4.5" << false << 0.0;
    QTest::newRow("long middle group") << "1,2345,678" << false << 0.0;
    QTest::newRow("long first group") << "1234,567.5" << false << 0.0;
    QTest::newRow("empty first group") << ",123" << false << 0.0;
    QTest::newRow("mixed separators") << "1.2.3,4.5" << false << 0.0;
}

void TestAmounts::parse() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);

    const std::optional<double> parsed = parseAmount(text);
    // Compares validity first; the value is read only for valid rows, because dereferencing an
    // empty std::optional is undefined.
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

// The decimal setting is fixed to "." in the test slot, so only the thousands separator, the
// decimals and the regional separators change from row to row.
void TestAmounts::formattedAmountsReadBack_data() {
    QTest::addColumn<QString>("thousandsSep");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("num");
    QTest::addColumn<RegionalSeparators>("regional");
    QTest::addColumn<double>("rounded");

    QTest::newRow("thousands") << kComma << 2 << 1234.5 << kEnglish << 1234.5;
    QTest::newRow("millions") << kComma << 2 << 1234567.891 << kEnglish << 1234567.89;
    // -7654321.126 rounds away from zero to -7654321.13, and the minus sign must survive the
    // read-back.
    QTest::newRow("negative millions") << kComma << 2 << -7654321.126 << kEnglish << -7654321.13;
    QTest::newRow("billions, one decimal") << kComma << 1 << 123456789012.34 << kEnglish << 123456789012.3;
    QTest::newRow("three decimals") << kComma << 3 << 98765.4321 << kEnglish << 98765.432;
    QTest::newRow("no decimals") << kComma << 0 << 1234.5 << kEnglish << 1235.0;
    QTest::newRow("no decimals, millions") << kComma << 0 << 2345678.9 << kEnglish << 2345679.0;
    QTest::newRow("german millions") << kComma << 2 << 1234567.891 << kGerman << 1234567.89;
    // German output "1.000,00" has a lone dot followed by three digits and a comma decimal, and
    // must read back as 1000, not as 1.
    QTest::newRow("german thousands") << kComma << 2 << 1000.0 << kGerman << 1000.0;
    QTest::newRow("dot separator") << kDot << 2 << 1234.5 << kEnglish << 1234.5;
    // German dot-separator output "1234,50000" has a comma followed by five digits, so it reads
    // back as the decimal 1234.5.
    QTest::newRow("dot separator, german") << kDot << 2 << 1234.5 << kGerman << 1234.5;
}

void TestAmounts::formattedAmountsReadBack() {
    QFETCH(QString, thousandsSep);
    QFETCH(int, digits);
    QFETCH(double, num);
    QFETCH(RegionalSeparators, regional);
    QFETCH(double, rounded);

    const QString text = formatAmount(thousandsSep, kDot, digits, num, regional);
    const std::optional<double> parsed = parseAmount(text);
    // Prints the formatted text when parsing fails, and stops the row before the empty optional
    // would be dereferenced.
    QVERIFY2(parsed.has_value(), qPrintable(text));
    QCOMPARE(*parsed, rounded);
}

// Runs the tests without creating an application object; the moc include below is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
