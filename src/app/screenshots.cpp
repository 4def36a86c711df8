// Renders the program's windows to PNG files with demo data, for review: quillerby-screenshots OUTDIR
#include "analytics/monthlysaleschart.h"
#include "analytics/salesreportviewer.h"
#include "analytics/statisticswindow.h"
#include "app/aboutbox.h"
#include "app/interfacelanguage.h"
#include "app/loadingwindow.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/theme.h"
#include "cities/citieswindow.h"
#include "cities/citytable.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "config/settingsservice.h"
#include "customers/customerlistwindow.h"
#include "db/databasesetup.h"
#include "db/sqlexec.h"
#include "demoshop/demoshop.h"
#include "orders/columndialog.h"
#include "orders/orderlistmodel.h"
#include "orders/orderretrieval.h"
#include "orders/processedorderswindow.h"
#include "orders/workingorders.h"
#include "products/productswindow.h"
#include "report/invoice/invoicereport.h"
#include "report/render/renderer.h"
#include "report/render/reportfonts.h"
#include "reports/designcanvas.h"
#include "reports/designerwindow.h"
#include "reports/previewwindow.h"
#include "settings/databasepanel.h"
#include "reports/reconciliationwindow.h"
#include "settings/settingswindow.h"
#include "settings/taxespage.h"
#include "store/ordersync.h"
#include "store/productsync.h"
#include "templates/templatefiles.h"
#include "templates/templatewindow.h"
#include "widgets/prompter.h"
#include "widgets/windowregistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

using namespace quillerby;

namespace {

// Lets posted layouts and the charts' deferred scene updates run, so a picture shows the window as a user
// would see it a moment after it opened, not half laid out.
void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 150)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Answers every box with its first button and shows nothing: screenshots run unattended.
bool save(QWidget* w, const QString& file) {
    settle();
    QPixmap pm = w->grab();
    if (!pm.save(file)) {
        QTextStream(stderr) << "cannot write " << file << Qt::endl;
        return false;
    }
    QTextStream(stdout) << file << Qt::endl;
    return true;
}

// A dialog drawn over a dimmed picture of the main window, as the user would see it.
bool saveOver(QWidget* main, QWidget* dialog, const QString& file) {
    settle();
    QPixmap back = main->grab();
    const QPixmap front = dialog->grab();
    QPainter p(&back);
    p.fillRect(back.rect(), QColor(0, 0, 0, 60));
    p.drawPixmap((back.width() - front.width()) / 2, (back.height() - front.height()) / 2, front);
    p.end();
    if (!back.save(file))
        return false;
    QTextStream(stdout) << file << Qt::endl;
    return true;
}

} // namespace

// Every window in the language installed now, into OUT/<name><suffix>.png. The windows are made anew for each
// language: their texts are read when they are built.
bool renderWindows(DataModule& dm, Prompter& prompter, const ShopAccess& access, const QString& homePath,
                   const QString& out, const QString& suffix) {
    const auto shot = [&](const QString& name) {
        return out + QLatin1Char('/') + name + suffix + QStringLiteral(".png");
    };
    WindowRegistry registry;
    Session s = createSession(dm, prompter, registry);
    MainWindow* w = s.mainWindow.get();
    w->resize(1100, 700);
    w->show();
    w->progressBar()->setRange(0, 100);
    w->progressBar()->setValue(40);
    QApplication::processEvents();
    bool ok = save(w, shot(QStringLiteral("main-window")));

    s.aboutBox->show();
    QApplication::processEvents();
    ok &= saveOver(w, s.aboutBox.get(), shot(QStringLiteral("about-box")));
    s.aboutBox->hide();

    auto* loading = new LoadingWindow(w);
    loading->show();
    loading->advance(4 * 6);
    QApplication::processEvents();
    ok &= saveOver(w, loading, shot(QStringLiteral("loading-window")));
    loading->close();

    // The settings window's three pages.
    {
        SettingsWindow settings(dm, prompter, false);
        settings.show();
        QApplication::processEvents();
        ok &= save(&settings, shot(QStringLiteral("settings-database")));
        settings.databasePanel()->setEngine(Engine::MsSql);
        settings.databasePanel()->fillLocalServers({QStringLiteral("SHOPPC\\SQLEXPRESS")});
        QApplication::processEvents();
        ok &= save(&settings, shot(QStringLiteral("settings-database-sqlserver")));
        settings.showPage(1);
        settings.taxesPage()->setTaxProcessing(true);
        QApplication::processEvents();
        ok &= save(&settings, shot(QStringLiteral("settings-taxes")));
        settings.taxesPage()->setTaxProcessing(false);
        settings.showPage(2);
        QApplication::processEvents();
        ok &= save(&settings, shot(QStringLiteral("settings-store")));
    }

    // The products window after a synchronisation.
    {
        s.productsWindow->resize(900, 560);
        ProductSync(dm, access).run({});
        s.productsWindow->reloadList();
        s.productsWindow->show();
        QApplication::processEvents();
        ok &= save(s.productsWindow.get(), shot(QStringLiteral("products-window")));
    }

    // The orders waiting to be processed, through the built-in relay, and the column dialog.
    {
        WorkingOrders orders;
        try {
            orders = OrderRetrieval(dm, access, QString()).run();
        } catch (const Error& e) {
            QTextStream(stderr) << "retrieval: " << e.message() << Qt::endl;
            return false;
        }
        auto* window = new ProcessedOrdersWindow(dm, prompter, access);
        window->setOrders(orders);
        w->resize(1280, 760);
        w->mdiArea()->addSubWindow(window)->showMaximized();
        if (window->model()->rowCount() > 2) {
            window->model()->setChecked(0, true);
            window->model()->setChecked(2, true);
        }
        QApplication::processEvents();
        ok &= save(w, shot(QStringLiteral("processed-orders")));
        ColumnDialog dialog(dm, prompter, {}, w);
        dialog.show();
        QApplication::processEvents();
        ok &= saveOver(w, &dialog, shot(QStringLiteral("column-dialog")));
        dialog.close();

        // The invoice of a waiting order with each shipped template, as a page of paper: the first order with
        // a fee (the first order when none has one).
        if (window->model()->rowCount() > 0) {
            int invoiceRow = 0;
            for (int row = window->model()->rowCount() - 1; row >= 0; --row)
                if (window->model()->cell(row, 10) != QLatin1String("0.00"))
                    invoiceRow = row;
            const QString orderId = window->model()->cell(invoiceRow, CellOrderNo);
            const WorkingTables tables(dm);
            const InvoiceRows head = tables.invoiceHead(orderId);
            const InvoiceRows items = tables.invoiceItems(orderId);
            const QString folder = templatefiles::reportsFolder(dm.myDocumentsPath());
            const struct {
                const char* file;
                const char* png;
            } shipped[] = {{"A4 Design.fr3", "invoice-a4"},
                           {"Thermal paper size.fr3", "invoice-thermal"},
                           {"Packing slip.fr3", "packing-slip"}};
            for (const auto& t : shipped) {
                try {
                    const report::Report r =
                        report::Report::load(folder + QLatin1Char('/') + QLatin1String(t.file));
                    const report::PreparedDocument doc =
                        report::prepareInvoice(r, {head.fields, head.rows}, {items.fields, items.rows});
                    QImage page = report::renderPage(doc.pages.value(0), 110);
                    const QString file = shot(QLatin1String(t.png));
                    ok &= page.save(file);
                    QTextStream(stdout) << file << Qt::endl;
                } catch (const Error& e) {
                    QTextStream(stderr) << t.file << ": " << e.message() << Qt::endl;
                    ok = false;
                }
            }

            // The preview of that invoice with the default template, a word found and marked.
            try {
                const report::Report r = report::invoiceTemplate(folder + QStringLiteral("/A4 Design.fr3"));
                PreviewWindow preview(
                    report::prepareInvoice(r, {head.fields, head.rows}, {items.fields, items.rows}), prompter,
                    w);
                preview.setAttribute(Qt::WA_DeleteOnClose, false);
                preview.resize(860, 900);
                preview.show();
                QApplication::processEvents();
                preview.fitWidth();
                preview.findChild<QLineEdit*>(QStringLiteral("FindEdit"))->setText(QStringLiteral("Total"));
                preview.find(QStringLiteral("Total"));
                QApplication::processEvents();
                ok &= save(&preview, shot(QStringLiteral("preview-window")));
                preview.hide();
            } catch (const Error& e) {
                QTextStream(stderr) << "preview: " << e.message() << Qt::endl;
                ok = false;
            }

            // The built-in receipt, with its tax invoice QR code.
            const report::PreparedDocument receipt = report::prepareInvoice(
                report::builtInReceipt(), {head.fields, head.rows}, {items.fields, items.rows});
            ok &=
                report::renderPage(receipt.pages.first(), 200).save(shot(QStringLiteral("invoice-receipt")));

            // The preview of a 77 mm receipt fitted to the width, as "Veiw" shows it when the default
            // template does not load (the bar says why).
            {
                PreviewWindow preview(receipt, prompter, w);
                preview.setAttribute(Qt::WA_DeleteOnClose, false);
                // The processing window's own words, in the interface's language.
                const QString missing = folder + QStringLiteral("/Missing.fr3");
                QString why;
                try {
                    report::Report::load(missing);
                } catch (const Error& e) {
                    why = e.message();
                }
                preview.setNotice(ProcessedOrdersWindow::templateNotice(missing, why));
                preview.resize(860, 900);
                preview.show();
                QApplication::processEvents();
                ok &= save(&preview, shot(QStringLiteral("preview-receipt")));
                preview.hide();
            }
        }
        window->discard();
        QApplication::processEvents();
    }

    // The statistics window over the demo shop's order history, one value mark shown.
    {
        try {
            OrderSync(dm, access).run({});
        } catch (const Error& e) {
            QTextStream(stderr) << "order sync: " << e.message() << Qt::endl;
            return false;
        }
        w->resize(1400, 860);
        StatisticsWindow* statistics = w->openStatistics(true);
        statistics->progressBar()->setValue(900);
        QApplication::processEvents();
        MonthlySalesChart* chart = statistics->monthlyChart();
        if (chart->seriesCount() > 0 && chart->barCount() > 0) {
            int bar = chart->barCount() - 1;
            while (bar > 0 && chart->value(0, bar) <= 0)
                --bar;
            QMouseEvent move(QEvent::MouseMove, chart->barRect(0, bar).center(),
                             chart->mapToGlobal(chart->barRect(0, bar).center()), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(chart, &move);
        }
        QApplication::processEvents();
        ok &= save(w, shot(QStringLiteral("statistics-window")));
    }

    // The reconciliation of the current month: the same shop and history (the shop's partial refunds listed).
    {
        // As "Reconciliation" opens it, with the shop these pictures use (the main window has none stored).
        auto* reconciliation = new ReconciliationWindow(dm, prompter, access);
        QMdiSubWindow* sub = w->mdiArea()->addSubWindow(reconciliation);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        // Half a year ago: finished orders, some of them partly refunded (recent ones mostly wait).
        const auto [from, to] = Reconciliation::defaultPeriod(QDate::currentDate().addMonths(-6));
        reconciliation->setPeriod(from, to);
        // Two differences to show: an order of the period gone from the history and another's total changed
        // there; both are synchronised again after the picture.
        QStringList planted;
        QSqlQuery q = execSql(dm.local(),
                              QStringLiteral("select Order_id from Orders000 where Post_date >= :from and "
                                             "Post_date < :to and Status = 'completed' order by Order_id"),
                              {{QStringLiteral("from"), from.toString(Qt::ISODate)},
                               {QStringLiteral("to"), to.addDays(1).toString(Qt::ISODate)}});
        while (planted.size() < 2 && q.next())
            planted << q.value(0).toString();
        if (planted.size() == 2) {
            execSql(dm.local(), QStringLiteral("delete from Orders000 where Order_id = :id"),
                    {{QStringLiteral("id"), planted[0]}});
            execSql(dm.local(), QStringLiteral("update Orders000 set Order_total = '1.00' where Order_id = :id"),
                    {{QStringLiteral("id"), planted[1]}});
        }
        if (!reconciliation->compare()) {
            QTextStream(stderr) << "reconciliation failed" << Qt::endl;
            ok = false;
        } else {
            QApplication::processEvents();
            ok &= save(w, shot(QStringLiteral("reconciliation")));
            try {
                const QString file = shot(QStringLiteral("report-reconciliation"));
                ok &= report::renderPage(reconciliation->printDocument().pages.value(0), 110).save(file);
                QTextStream(stdout) << file << Qt::endl;
            } catch (const Error& e) {
                QTextStream(stderr) << "report-reconciliation: " << e.message() << Qt::endl;
                ok = false;
            }
        }
        try {
            Reconciliation(dm, access).syncAgain(planted);
        } catch (const Error& e) {
            QTextStream(stderr) << "reconciliation: " << e.message() << Qt::endl;
            ok = false;
        }
        sub->close();
        QApplication::processEvents();
    }

    // The customer list over the same history (its list is read when it is created), and the first page of
    // each sales report and of the printed list.
    {
        CustomerListWindow customers(dm, prompter);
        customers.resize(1400, 800);
        customers.show();
        while (!customers.isLoaded())
            QApplication::processEvents();
        QApplication::processEvents();
        ok &= save(&customers, shot(QStringLiteral("customer-list")));

        // The monthly report's template goes to the "reports" folder of the current directory.
        const QString oldCurrent = QDir::currentPath();
        QDir(homePath).mkdir(QStringLiteral("reports"));
        QDir::setCurrent(homePath);
        SalesReportViewer reports(dm, prompter);
        const struct {
            const char* png;
            std::function<report::PreparedDocument()> build;
        } pages[] = {{"report-monthly-sales",
                      [&] {
                          reports.prepareMonthlyTemplate();
                          return reports.monthlyDocument();
                      }},
                     {"report-best-selling", [&] { return reports.bestSellingDocument(); }},
                     {"report-payment-method", [&] { return reports.paymentMethodDocument(); }},
                     {"report-customer-list", [&] { return customers.printDocument(); }}};
        for (const auto& page : pages) {
            try {
                const QString file = shot(QLatin1String(page.png));
                ok &= report::renderPage(page.build().pages.value(0), 110).save(file);
                QTextStream(stdout) << file << Qt::endl;
            } catch (const Error& e) {
                QTextStream(stderr) << page.png << ": " << e.message() << Qt::endl;
                ok = false;
            }
        }
        QDir::setCurrent(oldCurrent);
    }

    // The cities window over the same history: the names that match no city, two of them selected, and one
    // merge in force (taken back after, so that the history stays as it was).
    {
        int merge = 0;
        try {
            merge = CityTable(dm).merge({QStringLiteral("Al Asimah"), QStringLiteral("العاصمة")},
                                        QStringLiteral("Kuwait City"),
                                        QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
        } catch (const Error& e) {
            QTextStream(stderr) << "cities-window: " << e.message() << Qt::endl;
            ok = false;
        }
        CitiesWindow cities(dm, prompter, w);
        cities.show();
        QApplication::processEvents();
        for (int i = 0; i < 2 && i < cities.unmatchedList()->topLevelItemCount(); ++i)
            cities.unmatchedList()->topLevelItem(i)->setSelected(true);
        QApplication::processEvents();
        ok &= saveOver(w, &cities, shot(QStringLiteral("cities-window")));
        cities.hide();
        try {
            if (merge)
                CityTable(dm).undo(merge);
        } catch (const Error& e) {
            QTextStream(stderr) << "cities-window: " << e.message() << Qt::endl;
            ok = false;
        }
    }

    // The template window, on the default template.
    {
        TemplateWindow templates(dm, prompter, {}, w);
        templates.show();
        templates.goFirst();
        QApplication::processEvents();
        ok &= saveOver(w, &templates, shot(QStringLiteral("template-window")));
        templates.hide();
    }

    // The report designer on the A4 invoice (the built-in receipt while there is none), a text selected.
    {
        const QString a4 = QStringLiteral(QUILLERBY_SOURCE_DIR "/resources/reports/A4 Design.fr3");
        report::Report design = report::builtInReceipt();
        QString path;
        try {
            if (QFile::exists(a4)) {
                design = report::Report::load(a4);
                path = a4;
            }
        } catch (const Error& e) {
            QTextStream(stderr) << "designer: " << e.message() << Qt::endl;
        }
        DesignerWindow designer(design, path, invoiceDesignerContext(), prompter);
        designer.resize(1440, 900);
        designer.show();
        QApplication::processEvents();
        // The first text that shows a field, so that the property editor has something to say.
        QList<ObjectRef> pick;
        const auto& bands = design.pages.value(0).bands;
        for (int b = 0; b < bands.size() && pick.isEmpty(); ++b)
            for (int o = 0; o < bands[b].objects.size() && pick.isEmpty(); ++o)
                if (bands[b].objects[o].kind == report::ReportObject::Kind::Text &&
                    bands[b].objects[o].text.contains(QLatin1Char('[')))
                    pick << ObjectRef{0, b, o};
        designer.canvas()->setSelection(pick);
        if (!pick.isEmpty())
            designer.canvas()->ensureVisible(designer.canvas()->objectRect(pick.first()), 40, 120);
        QApplication::processEvents();
        ok &= save(&designer, shot(QStringLiteral("designer")));

        // The same with the tax invoice QR code selected, drawn from the sample rows.
        pick.clear();
        for (int b = 0; b < bands.size() && pick.isEmpty(); ++b)
            for (int o = 0; o < bands[b].objects.size() && pick.isEmpty(); ++o)
                if (bands[b].objects[o].kind == report::ReportObject::Kind::QrCode)
                    pick << ObjectRef{0, b, o};
        if (!pick.isEmpty()) {
            designer.canvas()->setSelection(pick);
            designer.canvas()->ensureVisible(designer.canvas()->objectRect(pick.first()), 40, 120);
            QApplication::processEvents();
            ok &= save(&designer, shot(QStringLiteral("designer-qr")));
        }
    }
    return ok;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillerby"));
    report::registerReportFonts();
    // Absolute, as the reports below change the current directory for a while.
    const QString out =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots")).absolutePath();
    QDir().mkpath(out);
    applyTheme(app);

    QTemporaryDir home;
    DataModule dm(AppPaths::fromFolders(home.path() + QStringLiteral("/config"),
                                        home.path() + QStringLiteral("/Documents")));
    UnattendedPrompter prompter(QStringLiteral("box: "));
    ConnectionParams p;
    p.engine = Engine::Sqlite;
    dm.saveConnectionParams(p);
    dm.loadConnectionParams(p);
    if (!testConnection(dm, p, true, [](NoticeKind, const QString& t) {
             QTextStream(stderr) << t << Qt::endl;
         }).succeeded)
        return 1;
    prepareDataModule(dm, prompter, SettingsRunner());

    execSql(dm.local(),
            QStringLiteral("insert into taxes000 (TaxeName, Rate, Priority, compound, shipping) values "
                           "('VAT', 15, 1, 0, 1), ('City tax', 2.5, 2, 1, 0)"));
    SettingsService(dm).updateSeller(QStringLiteral("Quillerby Demo Trading"),
                                     QStringLiteral("310122393500003"),
                                     QString::fromUtf8("شركة كويلربي التجريبية للتجارة"));

    // The shop windows, with data from a demo shop.
    demo::DemoShopOptions options;
    options.key = QStringLiteral("ck_demo");
    options.secret = QStringLiteral("cs_demo");
    options.products = 120;
    options.orders = 1500;
    options.seed = 20261212;
    demo::DemoShopThread shop(options);
    if (!shop.start())
        return 1;
    const ShopAccess access{shop.baseUrl().toString(), options.key, options.secret, {}};

    // English, then Arabic (right to left), each window under its own name with "-ar" for Arabic.
    bool ok = renderWindows(dm, prompter, access, home.path(), out, QString());
    Translation translation;
    if (!applyLanguage(translation, Language::Arabic)) {
        QTextStream(stderr) << "the Arabic catalogue is missing" << Qt::endl;
        return 1;
    }
    ok &= renderWindows(dm, prompter, access, home.path(), out, QStringLiteral("-ar"));
    return ok ? 0 : 1;
}
