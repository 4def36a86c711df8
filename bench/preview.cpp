// How soon the preview of a long invoice run shows its first page.
//   quillerby-bench-preview --home DIR [--documents DIR] [--template FILE] --orders ID[,ID...]
// Opens the program's database as the desktop program does, asks a preview window for the invoices of the
// orders (one after the other, laid out a slice at a time) and prints, in ms since the preview was asked
// for: when page 1 was painted, and when the last page was laid out. Runs on any Qt platform (offscreen).
#include "common/error.h"
#include "config/datamodule.h"
#include "db/sqlexec.h"
#include "orders/workingorders.h"
#include "report/invoice/invoicereport.h"
#include "report/render/reportfonts.h"
#include "reports/previewwindow.h"
#include "widgets/prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

using namespace quillerby;

namespace {

// Notes the first paint of the page canvas once it shows a page.
class FirstPaint : public QObject {
public:
    std::function<void()> painted;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted) {
            if (watched->property("page").toInt() >= 0) {
                // Noted once the paint itself is done.
                QTimer::singleShot(0, std::exchange(painted, {}));
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    report::registerReportFonts();
    QStringList args = app.arguments().mid(1);
    QString home, documents, templatePath;
    QStringList orders;
    while (args.size() >= 2) {
        const QString name = args.takeFirst();
        const QString value = args.takeFirst();
        if (name == QLatin1String("--home"))
            home = value;
        else if (name == QLatin1String("--documents"))
            documents = value;
        else if (name == QLatin1String("--template"))
            templatePath = value;
        else if (name == QLatin1String("--orders"))
            orders = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    if (home.isEmpty() || orders.isEmpty() || !args.isEmpty()) {
        QTextStream(stderr)
            << "usage: quillerby-bench-preview --home DIR [--documents DIR] [--template FILE] "
               "--orders ID[,ID...]"
            << Qt::endl;
        return 2;
    }
    DataModule dm(AppPaths::fromFolders(home, documents));
    UnattendedPrompter prompter;
    try {
        dm.openAtStartup();
        if (templatePath.isEmpty())
            templatePath = scalar(dm.local(), dm.catalogue().statement(QStringLiteral("default_report_path")))
                               .toString();
    } catch (const Error& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    const report::Report layout = report::invoiceTemplate(templatePath);
    const WorkingTables tables(dm);
    PreviewWindow preview(prompter);
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    int next = 0;
    qint64 firstPage = -1;
    preview.feed([&](report::PreparedDocument& more) {
        const QString id = orders[next++];
        const InvoiceRows head = tables.invoiceHead(id);
        const InvoiceRows items = tables.invoiceItems(id);
        report::appendPages(
            more, report::prepareInvoice(layout, {head.fields, head.rows}, {items.fields, items.rows}));
        return next < orders.size();
    });

    FirstPaint watcher;
    preview.findChild<QWidget*>(QStringLiteral("PageCanvas"))->installEventFilter(&watcher);
    qint64 laidOut = -1;
    const auto report = [&] {
        if (firstPage < 0 || laidOut < 0)
            return;
        QTextStream(stdout) << "first page painted after " << firstPage << " ms; " << preview.pageCount()
                            << " pages of " << orders.size() << " invoices laid out after " << laidOut
                            << " ms" << Qt::endl;
        app.exit(0);
    };
    watcher.painted = [&] {
        firstPage = clock.elapsed();
        report();
    };
    QObject::connect(&preview, &PreviewWindow::layoutFinished, &app, [&] {
        laidOut = clock.elapsed();
        report();
    });
    preview.show();
    return app.exec();
}
