/*
 * Writes an ExportTable to disk as CSV or XLSX, and exportTable picks the format from the path's
 * extension. Both writers build the whole file away from the final path and only then put it in
 * place. The CSV goes through QSaveFile's commit, and the XLSX is written by libxlsxwriter to a
 * ".part" file that is then renamed over the target. Each cell passes through isNumber, so only
 * Double and Int values are written as numbers and every other value as its text. A failure raises
 * Error with the path in native form and, where one is available, the reason.
 */
#include "report/export/tableexport.h"

#include "core/common/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <QCoreApplication>

namespace quillerby::report {

namespace {
// Gives tr() the "Report" context, the same one expression.cpp declares, so these messages share
// that translation context.
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

namespace {

bool isNumber(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int; }

QString csvCell(const QVariant& v) {
    if (isNumber(v))
        return QString::number(v.toDouble(), 'g', 15);
    QString text = v.toString();
    // Each quote is doubled inside the quoted cell, so He said "hi" becomes "He said ""hi""" and
    // commas or line breaks in a text stay within its cell.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

void exportCsv(const ExportTable& table, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(ReportTexts::tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray out("\xEF\xBB\xBF");
    const auto line = [&out](const QStringList& cells) { out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n"; };
    QStringList header;
    for (const QString& h : table.headers)
        header << csvCell(h);
    line(header);
    for (const QVariantList& row : table.rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << csvCell(v);
        line(cells);
    }
    file.write(out);
    // commit() replaces the target only if every write succeeded; otherwise the target keeps its
    // earlier contents.
    if (!file.commit())
        throw Error(ReportTexts::tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

void exportXlsx(const ExportTable& table, const QString& path) {
    // libxlsxwriter writes the file itself; it goes to a temporary name first and is renamed when complete.
    const QString temporary = path + QStringLiteral(".part");
    // Clears any leftover file of that name so workbook_new starts from nothing.
    QFile::remove(temporary);
    lxw_workbook* book = workbook_new(QFile::encodeName(temporary).constData());
    if (!book)
        throw Error(ReportTexts::tr("Cannot write %1").arg(QDir::toNativeSeparators(path)));
    // Sheet names are limited to 31 characters and may not contain those seven characters, so the
    // title is cut and each of them becomes a space; an empty title passes nullptr and the library
    // names the sheet itself.
    QString title = table.title.left(31);
    for (const char c : {'[', ']', ':', '*', '?', '/', '\\'})
        title.replace(QLatin1Char(c), QLatin1Char(' '));
    lxw_worksheet* sheet =
        workbook_add_worksheet(book, title.isEmpty() ? nullptr : title.toUtf8().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    QList<int> widths;
    for (int c = 0; c < table.headers.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), table.headers[c].toUtf8().constData(), bold);
        widths << int(table.headers[c].size());
    }
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList& row = table.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QVariant& v = row[c];
            if (isNumber(v)) {
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), nullptr);
            } else {
                const QString text = v.toString();
                // Empty text leaves the cell unwritten.
                if (!text.isEmpty())
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), text.toUtf8().constData(), nullptr);
            }
            // Only columns that have a header get a width; extra cells in a longer row are still
            // written but do not widen anything.
            if (c < widths.size())
                widths[c] = std::max(widths[c], int(v.toString().size()));
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(60, widths[c] + 2), nullptr);
    // workbook_close writes the file and frees the workbook, so `book` is not touched afterwards.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        QFile::remove(temporary);
        throw Error(ReportTexts::tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path),
                                                              QString::fromUtf8(lxw_strerror(result))));
    }
    // QFile::rename does not overwrite, so the old file goes first; between the two calls the
    // target is absent.
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw Error(ReportTexts::tr("Cannot write %1").arg(QDir::toNativeSeparators(path)));
    }
}

void exportTable(const ExportTable& table, const QString& path) {
    // Case-insensitive: "Report.XLSX" goes to the XLSX writer, while "data.xls" or a name with no
    // suffix becomes CSV.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        exportXlsx(table, path);
    else
        exportCsv(table, path);
}

} // namespace quillerby::report
