#pragma once

#include "report/layout/prepareddocument.h"

#include <QString>

namespace quillerby::report {

// A prepared document as one HTML file: each page a box of its size in mm, items absolutely positioned
// inside it, pictures embedded as data addresses. Written atomically; raises Error naming the file.
void exportHtml(const PreparedDocument& doc, const QString& path, const QString& title = {});

// A prepared document as an XLSX workbook with one sheet: text boxes become cells, their columns taken
// from the boxes' left edges and their rows from the top edges, page after page. A box that shows one
// number is written as a number with its number format, so the spreadsheet can calculate with it.
// Raises Error naming the file; a failure leaves no half file.
void exportXlsx(const PreparedDocument& doc, const QString& path);

} // namespace quillerby::report
