#include "report/print/reportprinter.h"

#include "core/common/error.h"
#include "report/render/renderer.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QCoreApplication>

namespace quillerby::report {

namespace {
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

void printOnPrinter(const PreparedDocument& doc, const QString& printerName) {
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        if (printerName.isEmpty())
            throw Error(ReportTexts::tr("Cannot print: no printer is installed"));
        throw Error(ReportTexts::tr("Cannot print: there is no printer called %1").arg(printerName));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printDocument(doc, printer);
}

} // namespace quillerby::report
