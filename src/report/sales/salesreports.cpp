#include "report/sales/salesreports.h"

#include "core/common/error.h"
#include "report/layout/reportrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace quillerby::report {

namespace {

struct SalesReportsTexts {
    Q_DECLARE_TR_FUNCTIONS(SalesReports)
};

// Reports are laid out right to left when the interface is (Arabic): the first column at the right margin.
bool rightToLeft() {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

// Mirrors a band's objects within `widthMm` (the room between the margins): each box keeps its width and
// its distance from the other margin; left and right alignments swap. The report's own words (titles,
// captions, labels) are set right to left; a cell that shows a value alone keeps left to right, in which
// Arabic values still read right to left and a value such as "312 Baker Street" or "+966 5…" keeps its order.
void mirror(Band& band, double widthMm) {
    for (ReportObject& o : band.objects) {
        const double width = o.geometry.unit == Unit::Px ? widthMm / 25.4 * 96 : widthMm;
        o.geometry.left = width - o.geometry.left - o.geometry.width;
        if (o.hAlign == HAlign::Left)
            o.hAlign = HAlign::Right;
        else if (o.hAlign == HAlign::Right)
            o.hAlign = HAlign::Left;
        o.rightToLeft = !o.text.startsWith(QLatin1Char('['));
    }
}

// Every band of the report's first page mirrored, when the interface is right to left.
Report laidOut(Report report) {
    if (!rightToLeft() || report.pages.isEmpty())
        return report;
    Page& p = report.pages.first();
    for (Band& b : p.bands)
        mirror(b, p.paperWidthMm() - p.marginLeft - p.marginRight);
    return report;
}

struct Box {
    QString name;
    QString text;
    double x = 0, y = 0, w = 0, h = 0;
    Unit unit = Unit::Mm;
    bool bold = false;
    HAlign align = HAlign::Left;
    QColor fill;
    int frame = FrameNone;
    double size = 10;
    QString format;
    QChar decimal = QLatin1Char('.');
    bool literal = false;
    // Text that does not fit: wrapped onto more lines, made smaller, ended in "…" (see ReportObject).
    bool wrap = false;
    bool shrink = false;
    bool elide = false;
};

ReportObject make(const Box& b) {
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    o.name = b.name;
    o.text = b.text;
    o.expressions = !b.literal;
    o.geometry = {b.x, b.y, b.w, b.h, b.unit};
    o.bold = b.bold;
    o.hAlign = b.align;
    o.vAlign = VAlign::Center;
    o.fill = b.fill;
    o.frame = b.frame;
    o.fontSize = b.size;
    o.numberFormat = b.format;
    o.decimalSeparator = b.decimal;
    o.wordWrap = b.wrap;
    o.shrinkToFit = b.shrink;
    o.elide = b.elide;
    return o;
}

Band band(BandType type, const QString& name, double height, Unit unit = Unit::Mm,
          const QString& dataset = {}) {
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.unit = unit;
    b.dataset = dataset;
    return b;
}

Page page(double width, double height, bool landscape) {
    Page p;
    p.name = QStringLiteral("Page1");
    p.width = width;
    p.height = height;
    p.landscape = landscape;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 10;
    return p;
}

QString field(const QString& dataset, const QString& name) {
    return QStringLiteral("[%1.\"%2\"]").arg(dataset, name);
}

PreparedDocument run(const Report& report, const QString& datasetName, std::shared_ptr<Dataset> rows,
                     const QDateTime& now) {
    ReportRunner runner;
    runner.addDataset(datasetName, std::move(rows));
    if (now.isValid())
        runner.setNow(now);
    return runner.prepare(report);
}

// A table report: title lines, a framed column header and one row per record.
struct Column {
    const char* caption;
    const char* field;
    double width; // mm
};

const QColor kLightBlue(0xAD, 0xD8, 0xE6);
const QColor kMoneyGreen(192, 220, 192);
const QColor kSkyBlue(166, 202, 240);
const QColor kHalfGrey(0x80, 0x80, 0x80);
const QColor kButtonFace(0xF0, 0xF0, 0xF0);

// The report's name, bold and centred over the width between the margins.
ReportObject titleObject(const QString& text, double width, double height = 8, double size = 14) {
    return make({QStringLiteral("Title"),
                 text,
                 0,
                 0,
                 width,
                 height,
                 Unit::Mm,
                 true,
                 HAlign::Center,
                 {},
                 FrameNone,
                 size});
}

// How a report draws its column captions.
struct HeaderStyle {
    double height;
    HAlign align;
    QColor fill;
    int frame;
    double size;
};

// Lays the columns side by side from the left margin: a caption per column into `header`, and into `data`
// the cell that `cell` makes for the column's field at its place.
template <typename CellOf, std::size_t N>
void addColumns(Band& header, Band& data, const Column (&columns)[N], const HeaderStyle& style, CellOf cell) {
    double x = 0;
    int n = 1;
    for (const Column& c : columns) {
        // A caption that is too long takes two lines, made smaller as far as it must.
        header.objects << make({QStringLiteral("Header%1").arg(n++),
                                QCoreApplication::translate("SalesReports", c.caption),
                                x,
                                0,
                                c.width,
                                style.height,
                                Unit::Mm,
                                true,
                                style.align,
                                style.fill,
                                style.frame,
                                style.size,
                                {},
                                QLatin1Char('.'),
                                true,
                                true,
                                true});
        data.objects << make(cell(QLatin1String(c.field), x, c.width));
        x += c.width;
    }
}

} // namespace

// ---- Customer list
// -------------------------------------------------------------------------------------------

Report customerListReport() {
    const QString ds = QStringLiteral("DsCustmerL");
    Page p = page(210, 297, true); // 277 mm between the margins
    Band title = band(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 18);
    title.objects << titleObject(SalesReportsTexts::tr("Customer List"), 277);
    title.objects << make({QStringLiteral("Date"), SalesReportsTexts::tr("Date:[Date]"), 0, 9, 277, 6, Unit::Mm,
                           false, HAlign::Center});
    p.bands << title;

    const Column columns[] = {{QT_TRANSLATE_NOOP("SalesReports", "ID"), "id", 12},
                              {QT_TRANSLATE_NOOP("SalesReports", "Customer Name"), "billing_first_name", 35},
                              {QT_TRANSLATE_NOOP("SalesReports", "City"), "CityName", 25},
                              {QT_TRANSLATE_NOOP("SalesReports", "Address"), "billing_address_1", 50},
                              {QT_TRANSLATE_NOOP("SalesReports", "Mobile"), "mobile", 25},
                              {QT_TRANSLATE_NOOP("SalesReports", "Last Order"), "last_order_date", 31},
                              {QT_TRANSLATE_NOOP("SalesReports", "Email Address"), "billing_email", 45},
                              {QT_TRANSLATE_NOOP("SalesReports", "Orders Total"), "total_order_amount", 20},
                              {QT_TRANSLATE_NOOP("SalesReports", "Device"), "Device", 20},
                              {QT_TRANSLATE_NOOP("SalesReports", "Country"), "country", 14}};
    Band header = band(BandType::ColumnHeader, QStringLiteral("ColumnHeader1"), 7);
    Band data = band(BandType::MasterData, QStringLiteral("MasterData1"), 6, Unit::Mm, ds);
    addColumns(header, data, columns, {7, HAlign::Center, kLightBlue, FrameAll, 9},
               [&](const QString& f, double x, double width) {
                   Box cell{f, field(ds, f), x, 0, width, 6, Unit::Mm, false, HAlign::Left, {}, FrameAll, 8};
                   // Every value fits its cell: names and addresses on up to two lines, all made smaller
                   // as far as they must, and what still does not fit ends in "…".
                   cell.shrink = true;
                   cell.elide = true;
                   cell.wrap = f == QLatin1String("billing_first_name") || f == QLatin1String("CityName") ||
                               f == QLatin1String("billing_address_1");
                   if (f == QLatin1String("total_order_amount")) {
                       cell.format = QStringLiteral("%2.2n");
                       cell.decimal = QLatin1Char(',');
                       cell.align = HAlign::Right;
                   }
                   return cell;
               });
    p.bands << header << data;
    Report r;
    r.pages << p;
    return r;
}

PreparedDocument prepareCustomerList(std::shared_ptr<Dataset> customers, const QDateTime& now) {
    return run(laidOut(customerListReport()), QStringLiteral("DsCustmerL"), std::move(customers), now);
}

// ---- Reconciliation
// -----------------------------------------------------------------------------------

Report reconciliationReport(const QString& period) {
    const QString ds = QStringLiteral("differences");
    Page p = page(210, 297, true); // 277 mm between the margins
    Band title = band(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 24);
    title.objects << titleObject(SalesReportsTexts::tr("Reconciliation"), 277);
    Box periodBox{QStringLiteral("Period"), period, 0, 9, 277, 6, Unit::Mm, false, HAlign::Center};
    periodBox.literal = true;
    title.objects << make(periodBox);
    title.objects << make({QStringLiteral("Date"), SalesReportsTexts::tr("Date:[Date]"), 0, 16, 277, 6, Unit::Mm,
                           false, HAlign::Center});
    const Column columns[] = {{QT_TRANSLATE_NOOP("SalesReports", "Difference"), "kind", 45},
                              {QT_TRANSLATE_NOOP("SalesReports", "Order"), "order", 18},
                              {QT_TRANSLATE_NOOP("SalesReports", "Shop"), "shop", 36},
                              {QT_TRANSLATE_NOOP("SalesReports", "Local history"), "local", 36},
                              {QT_TRANSLATE_NOOP("SalesReports", "Accounting"), "accounting", 36},
                              {QT_TRANSLATE_NOOP("SalesReports", "What to do"), "action", 106}};
    Band header = band(BandType::ColumnHeader, QStringLiteral("ColumnHeader1"), 7);
    Band data = band(BandType::MasterData, QStringLiteral("MasterData1"), 10, Unit::Mm, ds);
    addColumns(header, data, columns, {7, HAlign::Center, kLightBlue, FrameAll, 9},
               [&](const QString& f, double x, double width) {
                   Box cell{f, field(ds, f), x, 0, width, 10, Unit::Mm, false, HAlign::Left, {}, FrameAll, 8};
                   cell.wrap = true;
                   cell.shrink = true;
                   cell.elide = true;
                   return cell;
               });
    Band footer = band(BandType::PageFooter, QStringLiteral("PageFooter1"), 8);
    footer.objects << make({QStringLiteral("PageNumber"), SalesReportsTexts::tr("Page [Page#]"), 0, 1, 277, 6,
                            Unit::Mm, false, HAlign::Center});
    p.bands << title << header << data << footer;
    Report r;
    r.pages << p;
    return r;
}

PreparedDocument prepareReconciliation(const QString& period, std::shared_ptr<Dataset> differences,
                                       const QDateTime& now) {
    Report report = laidOut(reconciliationReport(period));
    // The kind and what to do are the report's own words, set right to left like its captions; the other
    // cells hold values (numbers, statuses) and keep left to right.
    if (rightToLeft())
        for (Band& b : report.pages.first().bands)
            for (ReportObject& o : b.objects)
                if (b.type == BandType::MasterData &&
                    (o.name == QLatin1String("kind") || o.name == QLatin1String("action")))
                    o.rightToLeft = true;
    return run(report, QStringLiteral("differences"), std::move(differences), now);
}

// ---- Best selling products
// -----------------------------------------------------------------------------------

Report bestSellingReport() {
    const QString ds = QStringLiteral("top products");
    Page p = page(215.9, 279.4, false); // 195.9 mm between the margins
    const double w = 195.9;
    Band title = band(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 18);
    title.objects << titleObject(SalesReportsTexts::tr("Best selling products"), w);
    title.objects << make({QStringLiteral("Date"), SalesReportsTexts::tr("Report Date: [Date]"), 0, 9, w, 6});
    const Column columns[] = {
        {QT_TRANSLATE_NOOP("SalesReports", "SKU"), "sku", 40},
        {QT_TRANSLATE_NOOP("SalesReports", "Product Name"), "Item", 115.9},
        {QT_TRANSLATE_NOOP("SalesReports", "Total Quantity"), "QTY", 40}};
    Band header = band(BandType::ColumnHeader, QStringLiteral("ColumnHeader1"), 7);
    Band data = band(BandType::MasterData, QStringLiteral("MasterData1"), 6, Unit::Mm, ds);
    addColumns(header, data, columns, {7, HAlign::Left, kHalfGrey, FrameNone, 10},
               [&](const QString& f, double x, double width) {
                   Box cell{f,        field(ds, f), x,
                            0,        width,        6,
                            Unit::Mm, false,        f == QLatin1String("QTY") ? HAlign::Right : HAlign::Left};
                   cell.shrink = true;
                   cell.elide = f != QLatin1String("QTY");
                   cell.wrap = f == QLatin1String("Item");
                   return cell;
               });
    Band footer = band(BandType::PageFooter, QStringLiteral("PageFooter1"), 8);
    footer.objects << make({QStringLiteral("PageNumber"), SalesReportsTexts::tr("Page [Page#]"), 0, 1, w, 6,
                            Unit::Mm, false, HAlign::Center});
    p.bands << title << header << data << footer;
    Report r;
    r.pages << p;
    return r;
}

PreparedDocument prepareBestSelling(std::shared_ptr<Dataset> products, const QDateTime& now) {
    return run(laidOut(bestSellingReport()), QStringLiteral("top products"), std::move(products), now);
}

// ---- Sales by payment method
// ---------------------------------------------------------------------------------

Report paymentMethodReport() {
    const QString ds = QStringLiteral("SalesByCod");
    Page p = page(215.9, 279.4, false);
    const double w = 195.9;
    Band title = band(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 24);
    title.objects << titleObject(SalesReportsTexts::tr("Sales depending on the payment method"), w);
    // The Arabic labels are wider than "Date:" and "Time:".
    const double label = rightToLeft() ? 17 : 14;
    title.objects << make(
        {QStringLiteral("DateLabel"), SalesReportsTexts::tr("Date:"), 0, 10, label, 6, Unit::Mm, true});
    title.objects << make({QStringLiteral("Date"), QStringLiteral("[Date]"), label, 10, 40, 6});
    title.objects << make(
        {QStringLiteral("TimeLabel"), SalesReportsTexts::tr("Time:"), 0, 16, label, 6, Unit::Mm, true});
    title.objects << make({QStringLiteral("Time"), QStringLiteral("[Time]"), label, 16, 40, 6});
    const Column columns[] = {
        {QT_TRANSLATE_NOOP("SalesReports", "Payment Method"), "payment_method", 39.9},
        {QT_TRANSLATE_NOOP("SalesReports", "Orders No"), "NumOrders", 24},
        {QT_TRANSLATE_NOOP("SalesReports", "Total Sales"), "TotalRevenue", 28},
        {QT_TRANSLATE_NOOP("SalesReports", "Order Average"), "AvgOrderValue", 28},
        {QT_TRANSLATE_NOOP("SalesReports", "Total Lines"), "TotalLineItemsSold", 24},
        {QT_TRANSLATE_NOOP("SalesReports", "Total customers"), "NumCustomers", 28},
        {QT_TRANSLATE_NOOP("SalesReports", "Total Item QTY"), "TotalQuantitySold", 24}};
    Band header = band(BandType::ColumnHeader, QStringLiteral("ColumnHeader1"), 8);
    Band data = band(BandType::MasterData, QStringLiteral("MasterData1"), 7, Unit::Mm, ds);
    addColumns(header, data, columns, {8, HAlign::Center, kButtonFace, FrameAll, 9},
               [&](const QString& f, double x, double width) {
                   Box cell{f, field(ds, f), x, 0, width, 7, Unit::Mm, true, HAlign::Left, {}, FrameAll, 9};
                   cell.shrink = true;
                   cell.wrap = cell.elide = f == QLatin1String("payment_method");
                   if (f == QLatin1String("TotalRevenue") || f == QLatin1String("AvgOrderValue")) {
                       cell.format = QStringLiteral("%2.2n");
                       cell.align = HAlign::Right;
                   }
                   return cell;
               });
    Band footer = band(BandType::PageFooter, QStringLiteral("PageFooter1"), 8);
    footer.objects << make({QStringLiteral("PageNumber"), QStringLiteral("[Page#]"), 0, 1, w, 6, Unit::Mm,
                            false, HAlign::Center});
    p.bands << title << header << data << footer;
    Report r;
    r.pages << p;
    return r;
}

PreparedDocument preparePaymentMethods(std::shared_ptr<Dataset> methods, const QDateTime& now) {
    return run(laidOut(paymentMethodReport()), QStringLiteral("SalesByCod"), std::move(methods), now);
}

// ---- Monthly sales
// -------------------------------------------------------------------------------------------

MonthlySalesReport::MonthlySalesReport() : m_report(builtInDesign()) {}

Report MonthlySalesReport::builtInDesign() {
    Page p = page(210, 297, false);
    Band title = band(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 22);
    title.objects << titleObject(QStringLiteral("Monthly Sales Report"), 190, 10, 16);
    title.objects << make(
        {QStringLiteral("DateLabel"), QStringLiteral("Date"), 0, 12, 12, 6, Unit::Mm, true});
    title.objects << make({QStringLiteral("Date"), QStringLiteral("[Date]"), 12, 12, 40, 6});
    p.bands << title;
    Report r;
    r.pages << p;
    return r;
}

QString MonthlySalesReport::templatePath(const QString& folder) {
    return folder + QStringLiteral("/reports/salesByYear.fr3");
}

QString MonthlySalesReport::templateFileFor(const QString& templatesFolder, const QString& currentFolder) {
    const QString old = templatePath(currentFolder);
    if (QFileInfo::exists(old))
        return old;
    return templatesFolder + QStringLiteral("/salesByYear.fr3");
}

QString MonthlySalesReport::useTemplateFileOrBuiltIn(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        m_report = builtInDesign();
        return SalesReportsTexts::tr("The folder %1 could not be made; the report uses its built-in design.")
            .arg(QDir::toNativeSeparators(folder));
    }
    try {
        useTemplateFile(path);
    } catch (const Error& e) {
        m_report = builtInDesign();
        return SalesReportsTexts::tr("%1; the report uses its built-in design.").arg(e.message());
    }
    return {};
}

void MonthlySalesReport::useTemplateFile(const QString& path) {
    if (QFileInfo::exists(path)) {
        try {
            m_report = Report::load(path);
        } catch (const Error&) {
            // A file that is not a template of ours: the built-in design stays in use, without a message.
        }
        return;
    }
    builtInDesign().save(path);
}

QList<Band> MonthlySalesReport::bands(const QStringList& columns, const QString& numberFormat, double scale) {
    const QString ds = QStringLiteral("yearlySales");
    Band ch = band(BandType::ColumnHeader, QStringLiteral("ch"), 46, Unit::Px);
    Band md = band(BandType::MasterData, QStringLiteral("md"), 30, Unit::Px, ds);
    Band cf = band(BandType::ColumnFooter, QStringLiteral("cf"), 46, Unit::Px);
    const auto cell = [scale](Band& owner, bool withColor, const QColor& color, double top, double left,
                              double width, double height, bool bold, const QString& format, HAlign align,
                              const QString& text, bool literal) {
        Box b{QStringLiteral("%1%2").arg(owner.name).arg(owner.objects.size() + 1),
              text,
              left * scale,
              top,
              width * scale,
              height,
              Unit::Px,
              bold,
              align,
              withColor ? color : QColor(Qt::white),
              FrameAll,
              std::max(kMinFittedFontSize, 10 * scale),
              format};
        b.literal = literal;
        // "2024 shipping Fee" takes two lines in its box; an amount stays on one line, smaller if it must.
        b.wrap = format.isEmpty();
        b.shrink = true;
        owner.objects << make(b);
    };
    const int n = int(columns.size());
    for (int i = 1; i < n; ++i) {
        // The month column ends where the first year's column begins (85 px): a wider one would run under
        // it, and its fill would hide the end of "NET SALES" and "September".
        const double left = i == 1 ? 5 : 100.0 * i - 115;
        const double width = i == 1 ? 80 : 100;
        QString caption;
        if (i == 1)
            caption = SalesReportsTexts::tr("Month");
        else if (i % 2 == 0)
            caption = SalesReportsTexts::tr("%1 Sales").arg(columns[i]);
        else
            caption = SalesReportsTexts::tr("%1 shipping Fee").arg(columns[i - 1]);
        cell(ch, true, kMoneyGreen, 0, left, width, 46, true, {}, HAlign::Center, caption, true);
        cell(md, false, {}, 0, left, width, 30, false, i == 1 ? QString() : numberFormat, HAlign::Left,
             field(ds, columns[i]), false);
        if (i == 1) {
            cell(cf, true, kSkyBlue, 0, 5, width, 30, true, {}, HAlign::Center, SalesReportsTexts::tr("TOTALS"),
                 true);
            cell(cf, true, kSkyBlue, 30, 5, width, 30, true, {}, HAlign::Center, SalesReportsTexts::tr("NET SALES"),
                 true);
            continue;
        }
        const QString sum = QStringLiteral("SUM(%1.\"%2\")").arg(ds, columns[i]);
        cell(cf, true, kSkyBlue, 0, left, width, 30, true, numberFormat, HAlign::Left,
             QLatin1Char('[') + sum + QLatin1Char(']'), false);
        if (i % 2 == 0 && i + 1 < n) {
            const QString shipping = QStringLiteral("SUM(%1.\"%2\")").arg(ds, columns[i + 1]);
            cell(cf, true, kSkyBlue, 30, left, 200, 30, true, numberFormat, HAlign::Center,
                 QStringLiteral("[%1 - %2]").arg(sum, shipping), false);
        }
    }
    return {ch, md, cf};
}

double MonthlySalesReport::columnsWidthMm(int columnCount) {
    // Column i >= 2 ends at 100 * i - 15 px; column 1 at 85 px.
    const int last = columnCount - 1;
    return toMm(last >= 2 ? 100.0 * last - 15 : 85, Unit::Px);
}

Report MonthlySalesReport::fittedTo(const Report& design, int columnCount, double* scale) {
    Report out = design;
    *scale = 1;
    if (out.pages.isEmpty())
        return out;
    Page& p = out.pages[0];
    const auto room = [&p] { return p.paperWidthMm() - p.marginLeft - p.marginRight; };
    const double needed = columnsWidthMm(columnCount);
    const double before = room();
    if (needed <= before + 1e-9)
        return out;
    // The wider side across first; then the columns get narrower, all in the same measure.
    if (p.paperWidthMm() < p.paperHeightMm())
        p.landscape = !p.landscape;
    if (needed > room())
        *scale = room() / needed;
    // Texts that spanned the page (the title) still do.
    for (Band& b : p.bands)
        for (ReportObject& o : b.objects)
            if (o.geometry.unit == Unit::Mm && std::abs(o.geometry.left + o.geometry.width - before) < 0.01)
                o.geometry.width += room() - before;
    return out;
}

PreparedDocument MonthlySalesReport::prepare(std::shared_ptr<Dataset> monthly, const QString& numberFormat,
                                             const QDateTime& now) {
    const QStringList columns = monthly->fieldNames();
    // The run-time bands go into the design for this preparation only, on a page turned and with columns
    // scaled as the years need; the design itself stays as it is.
    double scale = 1;
    Report report = fittedTo(m_report, int(columns.size()), &scale);
    QList<Band> added = bands(columns, numberFormat, scale);
    if (rightToLeft() && !report.pages.isEmpty()) {
        // Right to left the run-time bands are mirrored within the margins, and so is the title when the
        // design is the built-in one (its texts shown translated; the file keeps them in English). A design
        // the user changed keeps its places.
        Page& p = report.pages.first();
        const double room = p.paperWidthMm() - p.marginLeft - p.marginRight;
        const Report builtIn = builtInDesign();
        if (!p.bands.isEmpty() && !m_report.pages.isEmpty() && !m_report.pages.first().bands.isEmpty() &&
            m_report.pages.first().bands.first() == builtIn.pages.first().bands.first()) {
            Band& title = p.bands.first();
            for (ReportObject& o : title.objects) {
                if (o.name == QLatin1String("Title"))
                    o.text = SalesReportsTexts::tr("Monthly Sales Report");
                else if (o.name == QLatin1String("DateLabel"))
                    o.text = SalesReportsTexts::tr("Date");
            }
            mirror(title, room);
        }
        for (Band& b : added)
            mirror(b, room);
    }
    ScopedBands scoped(report, 0, added);
    return run(report, QStringLiteral("yearlySales"), std::move(monthly), now);
}

} // namespace quillerby::report
