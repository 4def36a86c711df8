/*
 * Readies the data module and then builds the windows that live until the program ends.
 * prepareDataModule installs the shipped templates, gets a configuration through the settings
 * runner if there is none, and opens the database. createSession is called after it. createSession
 * makes the operation gate and the main window, registers each long-lived window with the
 * registry, and hands each one to the main window. The runner factories make a new modal window on
 * each call.
 */
#include "app/startup.h"

#include "app/aboutbox.h"
#include "app/mainwindow.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "customers/customerlistwindow.h"
#include "products/productswindow.h"
#include "settings/settingswindow.h"
#include "store/ordersync.h"
#include "templates/templatefiles.h"
#include "templates/templatewindow.h"
#include "widgets/operationgate.h"
#include "widgets/prompter.h"
#include "widgets/windowregistry.h"

#include <QCoreApplication>

namespace quillerby {

Session::Session() = default;
Session::Session(Session&&) noexcept = default;
Session::~Session() = default;

QString notSetUpText() {
    return QCoreApplication::translate(
        "Startup",
        "Quillerby is not set up yet.\r\nRun \"quillerby-cli setup --engine sqlite\" (or see README for "
        "SQL Server) to create its configuration and database, then start Quillerby again.");
}

QString connectionFailureText() {
    return QCoreApplication::translate(
        "Startup",
        "A connection to the database server could not be established.\rPlease make sure that there is "
        "a copy of SQL Server installed, and \rthat the database connection settings are correct.");
}

bool prepareDataModule(DataModule& dm, Prompter& prompter, const SettingsRunner& runSettings) {
    // An empty documents path is only reported; start-up still goes on.
    if (dm.myDocumentsPath().isEmpty())
        prompter.plain(QCoreApplication::translate("Startup", "Failed to retrieve My Documents path."));
    // The shipped invoice templates, where the database's rows expect them; a user's edited copy stays.
    templatefiles::installShipped(dm.myDocumentsPath());

    // With no configuration and no runner, the program cannot be set up, so it ends. With a
    // runner, the wizard runs, and it ends only if the user quits from it.
    if (!dm.configExists()) {
        if (!runSettings) {
            prompter.information(notSetUpText());
            return false;
        }
        if (!runSettings(true))
            return false;
    }

    try {
        dm.openAtStartup();
    } catch (const Error&) {
        // Every cause gets the same box; the settings window is where the user can see and fix it.
        prompter.error(connectionFailureText());
        // After a failure the settings window opens in non-wizard mode. True is returned even if
        // the database is still unreachable, unless the user quit.
        if (runSettings && !runSettings(false))
            return false;
    }
    return true;
}

SettingsRunner settingsWindowRunner(DataModule& dm, Prompter& prompter) {
    // The runner captures dm and prompter by reference, so both must outlive it.
    return [&dm, &prompter](bool wizard) {
        SettingsWindow window(dm, prompter, wizard);
        window.exec();
        return !window.quitRequested();
    };
}

TemplateWindowRunner templateWindowRunner(DataModule& dm, Prompter& prompter) {
    return [&dm, &prompter](MainWindow& main) {
        // The callback passes the path the template window chooses to the main window as its
        // default report.
        TemplateWindow window(
            dm, prompter, [&main](const QString& path) { main.setDefaultReport(path); }, &main);
        window.exec();
    };
}

Session createSession(DataModule& dm, Prompter& prompter, WindowRegistry& registry,
                      TemplateWindowRunner runTemplates) {
    Session s;
    // The gate is declared first in Session, so it is destroyed last and outlives the main window
    // that holds a reference to it.
    s.gate = std::make_unique<OperationGate>();
    s.mainWindow = std::make_unique<MainWindow>(dm, prompter, registry, *s.gate);
    // The runner is set before loadStartupValues, which may open the template window.
    s.mainWindow->setTemplateWindowRunner(std::move(runTemplates));
    registry.add(s.mainWindow.get(), WindowOwner::Application);
    s.mainWindow->loadStartupValues();
    // The customer list lives from here to the end, hidden until "Customer List" shows it.
    s.customerList = std::make_unique<CustomerListWindow>(dm, prompter);
    registry.add(s.customerList.get(), WindowOwner::Application);
    s.mainWindow->setCustomerList(s.customerList.get());
    s.aboutBox = std::make_unique<AboutBox>(prompter);
    registry.add(s.aboutBox.get(), WindowOwner::Application);
    s.mainWindow->setAboutBox(s.aboutBox.get());
    MainWindow* main = s.mainWindow.get();
    // The lambdas keep a raw pointer to main. This works because productsWindow is declared after
    // mainWindow and so is destroyed before it.
    s.productsWindow = std::make_unique<ProductsWindow>(
        dm, prompter, *s.gate, [main] { return main->shopAccess(); }, [main] { main->progressStep(); });
    registry.add(s.productsWindow.get(), WindowOwner::Application);
    s.mainWindow->setProductsWindow(s.productsWindow.get());
    return s;
}

} // namespace quillerby
