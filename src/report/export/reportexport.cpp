/*
 * Writes a prepared document, made of pages of items positioned in millimetres, to HTML or XLSX.
 * exportHtml emits each page as a positioned div. Text boxes and images become absolutely placed
 * HTML elements, while lines, rectangles and QR codes are gathered into one SVG per page whose
 * viewBox is in millimetres. The page is then written through writeAtomically. exportXlsx maps
 * non-empty text boxes onto a grid: left edges from all pages are clustered once into columns, and
 * top edges are clustered per page into rows, with pages stacked downward. It builds the workbook
 * with libxlsxwriter in a ".part" file that replaces the target only after a successful close.
 */
#include "report/export/reportexport.h"

#include "core/common/error.h"
#include "report/expr/numberformat.h"
#include "report/qr/qrsymbol.h"
#include "report/render/textbox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <QCoreApplication>

namespace quillerby::report {

namespace {
// Gives the translatable error messages here the tr() context "Report".
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

namespace {

// Two decimals plus the unit, e.g. 12.5 becomes "12.50mm".
QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// HexRgb drops the alpha channel and gives "#rrggbb".
QString cssColor(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// Only the PNG signature is checked; any other data is labelled image/jpeg.
QString imageMime(const QByteArray& data) {
    return data.startsWith("\x89PNG") ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}

QString textBox(const PreparedItem& item) {
    const TextStyle& s = item.style;
    QString style =
        QStringLiteral("left:%1;top:%2;width:%3;height:%4;font-family:'%5';font-size:%6pt;color:%7;")
            .arg(mm(item.rect.left()), mm(item.rect.top()), mm(item.rect.width()), mm(item.rect.height()),
                 s.fontFamily.toHtmlEscaped(), QString::number(s.fontSize), cssColor(s.color));
    if (s.bold)
        style += QStringLiteral("font-weight:bold;");
    if (s.italic)
        style += QStringLiteral("font-style:italic;");
    // Indexed by int(hAlign), so the HAlign enumerators must stay in the order left, right,
    // center, justify.
    static const char* const aligns[] = {"left", "right", "center", "justify"};
    style += QStringLiteral("text-align:%1;").arg(QLatin1String(aligns[int(s.hAlign)]));
    if (s.rightToLeft)
        style += QStringLiteral("direction:rtl;");
    // "pre" overrides the class's pre-wrap, so lines keep their breaks but never wrap.
    if (!s.wordWrap)
        style += QStringLiteral("white-space:pre;");
    // Unclipped text overrides the class's overflow:hidden. The ellipsis is added only for
    // clipped, elided, non-wrapping text, since CSS applies it only to a single overflowing line.
    if (!s.clip)
        style += QStringLiteral("overflow:visible;");
    else if (s.elide && !s.wordWrap)
        style += QStringLiteral("text-overflow:ellipsis;");
    // Non-top alignment uses a flex column: Center maps to center and every other value to
    // flex-end. The text is wrapped in an inner div further down so it becomes the single flex
    // child.
    if (s.vAlign != VAlign::Top)
        style += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                     .arg(s.vAlign == VAlign::Center ? QStringLiteral("center") : QStringLiteral("flex-end"));
    if (item.fill.isValid())
        style += QStringLiteral("background:%1;").arg(cssColor(item.fill));
    // Every framed side shares one border built from lineWidth in px and lineColor.
    const QString border = QStringLiteral("%1px solid %2").arg(item.lineWidth).arg(cssColor(item.lineColor));
    if (item.frame & FrameLeft)
        style += QStringLiteral("border-left:") + border + QLatin1Char(';');
    if (item.frame & FrameTop)
        style += QStringLiteral("border-top:") + border + QLatin1Char(';');
    if (item.frame & FrameRight)
        style += QStringLiteral("border-right:") + border + QLatin1Char(';');
    if (item.frame & FrameBottom)
        style += QStringLiteral("border-bottom:") + border + QLatin1Char(';');
    // Escaping comes before the <br> tags are inserted so they survive. "\r\n" is replaced first,
    // so "a\r\nb" gives one break, not two.
    QString text = item.text.toHtmlEscaped();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    text.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (s.vAlign != VAlign::Top)
        text = QStringLiteral("<div>") + text + QStringLiteral("</div>");
    return QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(style, text);
}

// QSaveFile replaces an existing file only on commit, so a failed open or commit raises Error with
// the native path and leaves the old file in place.
void writeAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            ReportTexts::tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    file.write(content);
    if (!file.commit())
        throw Error(
            ReportTexts::tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

// Edges closer than this fall into the same spreadsheet row or column.
constexpr double kCellToleranceMm = 1.0;

// Edges are sorted, and a new cluster starts only when an edge lies more than 1 mm past the last
// cluster start, not past the previous edge. For example, 10, 10.8, 11.5 and 20 give starts 10,
// 11.5 and 20.
QList<double> clusters(QList<double> edges) {
    std::sort(edges.begin(), edges.end());
    QList<double> out;
    for (double e : edges)
        if (out.isEmpty() || e - out.last() > kCellToleranceMm)
            out << e;
    return out;
}

// Returns the last start at or below edge + 1 mm, relying on starts being sorted. An edge below
// every start, or an empty list, gives 0. With starts 10, 11.5 and 20, an edge of 15 gives index
// 1.
int clusterOf(const QList<double>& starts, double edge) {
    int index = 0;
    for (int i = 0; i < starts.size(); ++i)
        if (starts[i] <= edge + kCellToleranceMm)
            index = i;
    return index;
}

// A grouped format with 2 decimals gives "#,##0.00", and an ungrouped one with 0 decimals gives
// "0". A format that does not parse gives an empty string, which means no number format.
QString excelFormat(const QString& numberFormat) {
    const auto f = NumberFormat::parse(numberFormat);
    if (!f)
        return {};
    QString out = f->grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (f->decimals > 0)
        out += QLatin1Char('.') + QString(f->decimals, QLatin1Char('0'));
    return out;
}

} // namespace

void exportHtml(const PreparedDocument& doc, const QString& path, const QString& title) {
    QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
            "body{background:#d0d0d0;margin:0;padding:8px}\n"
            ".page{position:relative;overflow:hidden;background:#fff;margin:0 auto 8px auto}\n"
            ".t{position:absolute;box-sizing:border-box;overflow:hidden;white-space:pre-wrap;"
            "padding:0 %2;line-height:1.17}\n"
            ".i{position:absolute;object-fit:contain}\n"
            "svg{position:absolute;left:0;top:0}\n"
            "</style>\n</head>\n<body>\n")
            .arg(title.toHtmlEscaped(), mm(kTextPaddingMm));
    // Each page keeps its own size, so pages of different sizes stack as separate boxes.
    for (const PreparedPage& page : doc.pages) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                    .arg(mm(page.size.width()), mm(page.size.height()));
        // Shapes are collected and appended after the page's text and images, so the SVG comes
        // later in the page and is painted above them.
        QString shapes;
        for (const PreparedItem& item : page.items) {
            switch (item.kind) {
            case PreparedItem::Kind::Text:
                html += textBox(item);
                break;
            case PreparedItem::Kind::Image:
                // Without keepAspect, object-fit:fill overrides the class's contain and stretches
                // the image. The bytes are embedded as a base64 data URI.
                html += QStringLiteral("<img class=\"i\" style=\"left:%1;top:%2;width:%3;height:%4%5\" "
                                       "src=\"data:%6;base64,%7\">\n")
                            .arg(mm(item.rect.left()), mm(item.rect.top()), mm(item.rect.width()),
                                 mm(item.rect.height()),
                                 item.keepAspect ? QString() : QStringLiteral(";object-fit:fill"),
                                 imageMime(item.imageData), QString::fromLatin1(item.imageData.toBase64()));
                break;
            case PreparedItem::Kind::Line:
                shapes += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                                         "stroke-width=\"%6\"/>\n")
                              .arg(item.line.x1())
                              .arg(item.line.y1())
                              .arg(item.line.x2())
                              .arg(item.line.y2())
                              .arg(cssColor(item.lineColor))
                              .arg(item.lineWidth * 25.4 / 96);
                break;
            case PreparedItem::Kind::Rectangle:
                shapes += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" stroke=\"%5\" "
                                         "stroke-width=\"%6\" fill=\"%7\"/>\n")
                              .arg(item.rect.x())
                              .arg(item.rect.y())
                              .arg(item.rect.width())
                              .arg(item.rect.height())
                              .arg(cssColor(item.lineColor))
                              .arg(item.lineWidth * 25.4 / 96)
                              .arg(item.fill.isValid() ? cssColor(item.fill) : QStringLiteral("none"));
                break;
            case PreparedItem::Kind::QrCode: {
                // For QR items imageData carries the module data. A drawing with no dark modules
                // emits nothing, not even the quiet zone.
                const QrDrawing drawing = qrDrawing(QrSymbol::fromModules(item.imageData), item.rect);
                if (drawing.dark.isEmpty())
                    break;
                const QRectF& q = drawing.quietZone;
                // The white quiet zone comes first so the dark modules are painted over a light
                // background.
                shapes +=
                    QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#fff\"/>\n")
                        .arg(q.x())
                        .arg(q.y())
                        .arg(q.width())
                        .arg(q.height());
                QString d;
                for (const QRectF& r : drawing.dark)
                    d += QStringLiteral("M%1 %2h%3v%4h-%3z")
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height());
                shapes +=
                    QStringLiteral("<path d=\"%1\" fill=\"#000\" shape-rendering=\"crispEdges\"/>\n").arg(d);
                break;
            }
            }
        }
        // The SVG appears only when the page has shapes. Width and height are in mm and the
        // viewBox uses the same numbers, so one user unit is 1 mm.
        if (!shapes.isEmpty())
            html += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n%5</svg>\n")
                        .arg(mm(page.size.width()), mm(page.size.height()))
                        .arg(page.size.width())
                        .arg(page.size.height())
                        .arg(shapes);
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    writeAtomically(path, html.toUtf8());
}

void exportXlsx(const PreparedDocument& doc, const QString& path) {
    // Columns are collected across all pages, so a given column index means the same horizontal
    // position on every page. Only non-empty text boxes are exported.
    QList<double> lefts;
    for (const PreparedPage& page : doc.pages)
        for (const PreparedItem& item : page.items)
            if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
                lefts << item.rect.left();
    const QList<double> columns = clusters(lefts);

    // Building in path + ".part" after removing any stale one means the real target is touched
    // only after workbook_close succeeds.
    const QString temporary = path + QStringLiteral(".part");
    QFile::remove(temporary);
    lxw_workbook* book = workbook_new(QFile::encodeName(temporary).constData());
    if (!book)
        throw Error(ReportTexts::tr("Cannot write %1").arg(QDir::toNativeSeparators(path)));
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    QMap<QString, lxw_format*> formats;
    // Formats are cached by a key made from the bold flag and the number format, e.g. "b#,##0.00",
    // because each workbook_add_format adds a new format to the workbook. The key "-" (not bold,
    // no number format) gives nullptr, the default format.
    const auto formatFor = [&](bool bold, const QString& numberFormat) -> lxw_format* {
        const QString key = (bold ? QStringLiteral("b") : QStringLiteral("-")) + numberFormat;
        if (key == QLatin1String("-"))
            return nullptr;
        auto it = formats.find(key);
        if (it == formats.end()) {
            lxw_format* f = workbook_add_format(book);
            if (bold)
                format_set_bold(f);
            if (!numberFormat.isEmpty())
                format_set_num_format(f, numberFormat.toUtf8().constData());
            it = formats.insert(key, f);
        }
        return it.value();
    };

    // Pages stack downward: if page 1 has 5 row clusters, page 2 starts at spreadsheet row 5.
    int rowOffset = 0;
    for (const PreparedPage& page : doc.pages) {
        QList<double> tops;
        for (const PreparedItem& item : page.items)
            if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
                tops << item.rect.top();
        const QList<double> rows = clusters(tops);
        QMap<std::pair<int, int>, QString> texts;
        for (const PreparedItem& item : page.items) {
            if (item.kind != PreparedItem::Kind::Text || item.text.isEmpty())
                continue;
            const auto row = lxw_row_t(rowOffset + clusterOf(rows, item.rect.top()));
            const auto col = lxw_col_t(clusterOf(columns, item.rect.left()));
            const std::pair<int, int> cell{int(row), int(col)};
            // A value is written as a number only when the box is first in its cell. Its display
            // text is remembered, so a later box in the same cell turns the cell into the joined
            // string.
            if (item.value.isValid() && !texts.contains(cell)) {
                worksheet_write_number(sheet, row, col, item.value.toDouble(),
                                       formatFor(item.style.bold, excelFormat(item.numberFormat)));
                texts.insert(cell, item.text);
                continue;
            }
            // Two boxes in one cell share it, their texts joined.
            QString text =
                texts.contains(cell) ? texts.value(cell) + QLatin1Char(' ') + item.text : item.text;
            texts.insert(cell, text);
            worksheet_write_string(sheet, row, col, text.toUtf8().constData(),
                                   formatFor(item.style.bold, {}));
        }
        // Advances the offset by this page's row clusters, so the next page begins just below it.
        rowOffset += int(rows.size());
    }
    for (int c = 0; c < columns.size(); ++c) {
        // The width is the gap to the next column's start, and 30 mm for the last column. A 12 mm
        // gap gives 6 characters, and a 5 mm gap is raised to the minimum of 4.
        const double widthMm = c + 1 < columns.size() ? columns[c + 1] - columns[c] : 30.0;
        // A spreadsheet column width counts characters of about 2 mm.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(4.0, widthMm / 2.0), nullptr);
    }
    // workbook_close writes and frees the workbook, and on failure the partial ".part" file is
    // removed.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        QFile::remove(temporary);
        throw Error(ReportTexts::tr("Cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(result))));
    }
    // The old target is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw Error(ReportTexts::tr("Cannot write %1").arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace quillerby::report
