#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillerby::report {

// The unit a length is written in: millimetres, or px = 1/96 inch (the unit in which run-time bands are
// placed). Lengths keep their unit in the model so a template reads back exactly as it was written.
enum class Unit { Mm, Px };

double toMm(double value, Unit unit);

// Position and size of an object inside its band, in `unit`. A text with width 0 sizes itself to its text.
struct Geometry {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    Unit unit = Unit::Mm;

    double leftMm() const { return toMm(left, unit); }
    double topMm() const { return toMm(top, unit); }
    double widthMm() const { return toMm(width, unit); }
    double heightMm() const { return toMm(height, unit); }
    bool operator==(const Geometry& o) const;
    bool operator!=(const Geometry& o) const { return !(*this == o); }
};

enum class HAlign { Left, Right, Center, Justify };

// The smallest size, in points, to which a text that shrinks to fit its box gets.
constexpr double kMinFittedFontSize = 4;
enum class VAlign { Top, Center, Bottom };

// Frame sides of a text box.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// One object of a band. `kind` says which of the fields below apply.
struct ReportObject {
    enum class Kind { Text, Picture, Line, Rectangle, QrCode };
    Kind kind = Kind::Text;
    QString name;
    Geometry geometry;
    // An expression; when set, the object is drawn only where its value is neither blank nor zero (its room
    // stays, objects around it do not move), e.g. a label that is left out while its value is not set.
    QString printWhen;

    // Text: literal text with [expression] parts (taken literally when `expressions` is false). QR code: the
    // content, in the same form; an empty content leaves the box empty.
    QString text;
    bool expressions = true;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    QColor textColor = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool rightToLeft = false;
    bool wordWrap = true;
    bool autoSize = false; // the box (and its band) grows downwards to fit the text
    // What a text does that does not fit its box. `clip`: nothing is drawn outside the box (lines below its
    // bottom are left out, a line wider than the box is cut at its edges). `shrinkToFit`: the font gets
    // smaller, down to kMinFittedFontSize, until the text fits. `elide`: text cut off ends in "…".
    bool clip = true;
    bool shrinkToFit = false;
    bool elide = false;
    QString numberFormat; // e.g. "%2.2n", applied to every [..] part that yields a number
    QChar decimalSeparator = QLatin1Char('.');

    // Text and rectangle: frame lines and fill. Line: `lineWidth` and `lineColor` draw the line.
    int frame = FrameNone; // FrameSide flags; a rectangle is always framed
    double lineWidth = 1;  // px (1/96 inch)
    QColor lineColor = Qt::black;
    QColor fill; // invalid = no fill

    // Picture: the encoded PNG or JPEG bytes, drawn into the box.
    QByteArray imageData;
    bool keepAspect = true;

    // QR code: the error correction level, 'M' (15 %), 'Q' (25 %) or 'H' (30 %). The symbol and its quiet
    // zone of four modules fill the largest square that fits the box, centred.
    QChar qrLevel = QLatin1Char('M');

    bool operator==(const ReportObject& o) const;
    bool operator!=(const ReportObject& o) const { return !(*this == o); }
};

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    GroupFooter,
    ColumnFooter,
    Summary,
    PageFooter,
};

// A band: a horizontal strip of the page, printed as its type says. A group header starts a new group each
// time the value of `condition` changes from one data row to the next; the group footers close the groups
// innermost first (the first group footer of the page belongs to the last group header). A master data
// band prints once per row of `dataset` (once in all without a dataset).
struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 0;
    Unit unit = Unit::Mm;
    QString dataset;   // master data
    QString condition; // group header: an expression, e.g. [prod details."order_id"]
    // An expression; when set, the band prints only where its value is neither blank nor zero (and takes no
    // room where it does not print), e.g. [order head."order_fee_total"] for a line shown only with a fee.
    QString printWhen;
    QList<ReportObject> objects;

    double heightMm() const { return toMm(height, unit); }
    bool operator==(const Band& o) const;
    bool operator!=(const Band& o) const { return !(*this == o); }
};

// A page of the template; sizes in mm as for portrait, `landscape` turns the sheet.
struct Page {
    QString name;
    double width = 210;
    double height = 297;
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    QList<Band> bands;

    double paperWidthMm() const { return landscape ? height : width; }
    double paperHeightMm() const { return landscape ? width : height; }
    bool operator==(const Page& o) const;
    bool operator!=(const Page& o) const { return !(*this == o); }
};

// A report variable: [name] anywhere in the report evaluates `expression` where it is used.
struct Variable {
    QString name;
    QString expression;
    bool operator==(const Variable& o) const { return name == o.name && expression == o.expression; }
};

// A report template: variables and pages. A value type; copy it freely. Not thread-safe.
class Report {
public:
    QList<Variable> variables;
    QList<Page> pages;

    // Reads a ".fr3" template file; raises Error naming the file and the fault (nothing is returned then).
    static Report load(const QString& path);
    // Writes the template atomically (the old file stays untouched on failure); raises Error naming the file.
    void save(const QString& path) const;

    // Run-time bands: appends `band` to page `pageIndex`; removeBand takes out every band called `name`
    // (returns how many). Raises Error for a page that does not exist.
    void addBand(int pageIndex, const Band& band);
    int removeBand(const QString& name);

    bool operator==(const Report& o) const { return variables == o.variables && pages == o.pages; }
    bool operator!=(const Report& o) const { return !(*this == o); }
};

// Adds bands to a report for the lifetime of the guard and removes them again, also when an exception
// leaves the scope. The report must outlive the guard.
class ScopedBands {
public:
    ScopedBands(Report& report, int pageIndex, const QList<Band>& bands);
    ~ScopedBands();
    ScopedBands(const ScopedBands&) = delete;
    ScopedBands& operator=(const ScopedBands&) = delete;

private:
    Report& m_report;
    QStringList m_names;
};

QString bandTypeName(BandType type); // as in the template file: "title", "pageHeader", …

} // namespace quillerby::report
