#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quillerby::report {

// A table as a list shows it: column headers and rows of cells. A cell is a QString (written as text) or a
// double (written as a number, so a spreadsheet can sum it); anything else is written as its text.
struct ExportTable {
    QString title; // sheet name
    QStringList headers;
    QList<QVariantList> rows;
};

// Writes the table as CSV: UTF-8 with a byte-order mark (so spreadsheet programs read Arabic right), comma
// separated, every text cell quoted, numbers plain with "." decimals, CR LF line ends. Written to a temporary
// file and renamed, so a failure never leaves half a file. Raises Error naming the file.
void exportCsv(const ExportTable& table, const QString& path);

// Writes the table as an XLSX workbook with one sheet: a bold header row, numbers as numbers, columns wide
// enough for their texts. Raises Error naming the file.
void exportXlsx(const ExportTable& table, const QString& path);

// By the file name's extension (".xlsx" or anything else as CSV).
void exportTable(const ExportTable& table, const QString& path);

} // namespace quillerby::report
