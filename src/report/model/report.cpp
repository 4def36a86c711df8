/*
 * Converts lengths to millimetres, compares templates field by field from pages down to objects,
 * loads and saves through the template file reader and writer, and adds and removes run-time
 * bands. ScopedBands pairs addBand with removeBand by name so the bands added for one run leave
 * the report again.
 */
#include "report/model/report.h"

#include "core/common/error.h"
#include "report/io/templatefile.h"

namespace quillerby::report {

double toMm(double value, Unit unit) {
    // 96 px make one inch (25.4 mm), so 48 px give 12.7 mm; millimetres pass through unchanged.
    return unit == Unit::Px ? value * 25.4 / 96.0 : value;
}

bool Geometry::operator==(const Geometry& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height && unit == o.unit;
}

bool ReportObject::operator==(const ReportObject& o) const {
    // Every field counts, so two objects that differ only in, say, decimalSeparator or the image
    // bytes are unequal.
    return kind == o.kind && name == o.name && printWhen == o.printWhen && geometry == o.geometry && text == o.text &&
           expressions == o.expressions && fontFamily == o.fontFamily && fontSize == o.fontSize &&
           bold == o.bold && italic == o.italic && textColor == o.textColor && hAlign == o.hAlign &&
           vAlign == o.vAlign && rightToLeft == o.rightToLeft && wordWrap == o.wordWrap &&
           autoSize == o.autoSize && clip == o.clip && shrinkToFit == o.shrinkToFit && elide == o.elide &&
           numberFormat == o.numberFormat && decimalSeparator == o.decimalSeparator && frame == o.frame &&
           lineWidth == o.lineWidth && lineColor == o.lineColor && fill == o.fill &&
           imageData == o.imageData && keepAspect == o.keepAspect && qrLevel == o.qrLevel;
}

bool Band::operator==(const Band& o) const {
    return type == o.type && name == o.name && height == o.height && unit == o.unit && dataset == o.dataset &&
           condition == o.condition && printWhen == o.printWhen && objects == o.objects;
}

bool Page::operator==(const Page& o) const {
    return name == o.name && width == o.width && height == o.height && landscape == o.landscape &&
           marginLeft == o.marginLeft && marginTop == o.marginTop && marginRight == o.marginRight &&
           marginBottom == o.marginBottom && bands == o.bands;
}

Report Report::load(const QString& path) {
    return readTemplateFile(path);
}

void Report::save(const QString& path) const {
    writeTemplateFile(*this, path);
}

void Report::addBand(int pageIndex, const Band& band) {
    // pageIndex is 0-based but the message counts from 1: index 2 on a two-page report reports "no
    // page 3".
    if (pageIndex < 0 || pageIndex >= pages.size())
        throw Error(QStringLiteral("The report has no page %1").arg(pageIndex + 1));
    pages[pageIndex].bands.append(band);
}

int Report::removeBand(const QString& name) {
    int removed = 0;
    // Looks through every page, so bands of the same name on several pages all go; the count sums
    // them.
    for (Page& page : pages)
        removed += int(page.bands.removeIf([&name](const Band& b) { return b.name == name; }));
    return removed;
}

ScopedBands::ScopedBands(Report& report, int pageIndex, const QList<Band>& bands) : m_report(report) {
    try {
        for (const Band& band : bands) {
            // Removal goes by name, so an unnamed band could never be taken out again.
            if (band.name.isEmpty())
                throw Error(QStringLiteral("A run-time band needs a name"));
            m_report.addBand(pageIndex, band);
            // Recorded only after addBand succeeds, so the list names just the bands this guard
            // added.
            m_names << band.name;
        }
    } catch (...) {
        // A failure part way, e.g. the second band without a name, takes the first one out again
        // before the exception goes on.
        for (const QString& name : std::as_const(m_names))
            m_report.removeBand(name);
        throw;
    }
}

ScopedBands::~ScopedBands() {
    for (const QString& name : std::as_const(m_names))
        m_report.removeBand(name);
}

QString bandTypeName(BandType type) {
    switch (type) {
    case BandType::ReportTitle:
        return QStringLiteral("title");
    case BandType::PageHeader:
        return QStringLiteral("pageHeader");
    case BandType::ColumnHeader:
        return QStringLiteral("columnHeader");
    case BandType::GroupHeader:
        return QStringLiteral("groupHeader");
    case BandType::MasterData:
        return QStringLiteral("data");
    case BandType::GroupFooter:
        return QStringLiteral("groupFooter");
    case BandType::ColumnFooter:
        return QStringLiteral("columnFooter");
    case BandType::Summary:
        return QStringLiteral("summary");
    case BandType::PageFooter:
        return QStringLiteral("pageFooter");
    }
    // Reached only for a value outside the enumerators; it yields an empty string.
    return {};
}

} // namespace quillerby::report
