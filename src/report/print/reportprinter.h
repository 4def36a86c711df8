#pragma once

#include "report/layout/prepareddocument.h"

#include <QString>

namespace quillerby::report {

// Prints every page on the printer called `printerName`, or on the system's default printer when it is
// empty, with that printer's default options and no dialog; each page gets a paper of its own size.
// Raises Error when there is no such printer (or no printer at all) or printing fails. GUI thread.
void printOnPrinter(const PreparedDocument& doc, const QString& printerName = {});

} // namespace quillerby::report
