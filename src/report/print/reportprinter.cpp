/*
 * Sends a prepared document to a printer chosen by name, or to the default one when the name is
 * empty, and after PDF output to a file passes that file to makeTextLayerPlain. Faults become
 * Error with a translated message.
 */
#include "report/print/reportprinter.h"

#include "core/common/error.h"
#include "report/render/renderer.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QCoreApplication>
#include <QDir>

namespace quillerby::report {

namespace {
struct ReportTexts {
    // Gives tr() the translation context "Report" for the messages below.
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

void printOnPrinter(const PreparedDocument& doc, const QString& printerName) {
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        // With an empty name the lookup was for the default printer, so the message names that
        // case.
        if (printerName.isEmpty())
            throw Error(ReportTexts::tr("Cannot print: no printer is installed"));
        throw Error(ReportTexts::tr("Cannot print: there is no printer called %1").arg(printerName));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    // Called with the default PrintOptions.
    printWithPrinter(doc, printer);
}

void printWithPrinter(const PreparedDocument& doc, QPrinter& printer, const PrintOptions& options) {
    printDocument(doc, printer, options);
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    // A false result turns into an Error naming the output file in native separators.
    if (!makeTextLayerPlain(printer.outputFileName()))
        throw Error(ReportTexts::tr("Cannot write %1").arg(QDir::toNativeSeparators(printer.outputFileName())));
}

} // namespace quillerby::report
