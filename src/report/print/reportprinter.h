#pragma once

#include "report/layout/prepareddocument.h"
#include "report/render/renderer.h"

#include <QString>

class QPrinter;

namespace quillerby::report {

// Prints every page on the printer called `printerName`, or on the system's default printer when it is
// empty, with that printer's default options and no dialog; each page gets a paper of its own size.
// Raises Error when there is no such printer (or no printer at all) or printing fails. GUI thread.
void printOnPrinter(const PreparedDocument& doc, const QString& printerName = {});

// Prints on a printer as a print dialog left it. When the dialog sent the pages to a PDF file, that file's
// text layer is made plain afterwards, as an exported PDF's is, so that a viewer finds and copies the
// letters that were written (Arabic included) rather than shaped glyph forms. Raises Error as
// printDocument does, and when the PDF file cannot be rewritten. GUI thread.
void printWithPrinter(const PreparedDocument& doc, QPrinter& printer, const PrintOptions& options = {});

} // namespace quillerby::report
