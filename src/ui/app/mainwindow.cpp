/*
 * Runs the application's frame: an MDI area for the child windows, menus and a toolbar built from
 * named actions, and a progress bar in the status bar. Actions are made first and later looked up
 * by object name, so buildActions must run before buildMenus and buildToolBar. The two long
 * operations, synchronising orders and retrieving orders for processing, each run under an
 * OperationScope on the shared gate. They drive both the frame's progress bar and the statistics
 * window's, and they refresh or replace the statistics window, which serves as the home view.
 * Closing waits while the gate is busy and otherwise asks once for confirmation.
 */
#include "app/mainwindow.h"

#include "analytics/statisticswindow.h"
#include "app/aboutbox.h"
#include "analytics/salesreportviewer.h"
#include "cities/citieswindow.h"
#include "app/loadingwindow.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "db/sqlexec.h"
#include "orders/orderretrieval.h"
#include "orders/processedorderswindow.h"
#include "reports/reconciliationwindow.h"
#include "settings/settingswindow.h"
#include "store/ordersync.h"
#include "store/storetest.h"
#include "widgets/links.h"
#include "widgets/operationgate.h"
#include "widgets/prompter.h"
#include "widgets/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace quillerby {

namespace {
// Each top-level menu carries the group that decides how a child window's menu merges into the frame's.
const char* kMergeGroup = "mergeGroup";
} // namespace

MainWindow::MainWindow(DataModule& dm, Prompter& prompter, WindowRegistry& registry, OperationGate& gate,
                       QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_prompter(prompter), m_registry(registry), m_gate(gate) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(tr("Quillerby"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // The added heights match the toolbar's fixed height (42) and the progress bar's fixed height
    // (17), both set below.
    resize(830, 458 + 42 + 17 + 24);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // A child window that becomes the active one brings its charts up to date.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
        // sub is null when no child is active, for example after the last one closes; only a
        // processed-orders window reacts.
        if (auto* processed = sub ? qobject_cast<ProcessedOrdersWindow*>(sub->widget()) : nullptr)
            processed->refreshCharts();
    });
    // A second handler on the same signal swaps the contents of the Reports menu to suit the newly
    // active child.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::updateReportsMenu);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setFixedHeight(17);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addPermanentWidget(m_progress, 1);

    // Made before buildActions, whose report lambdas call m_reports.
    m_reports = new SalesReportViewer(m_dm, m_prompter, this);
    // Order matters: buildMenus and buildToolBar fetch actions by object name, and action()
    // returns null for any action not yet made.
    buildActions();
    buildMenus();
    buildToolBar();
    // The statistics window is the frame's home view: it comes back whenever the processing ends.
    connect(this, &MainWindow::processingOrdersClosed, this, [this] { openStatistics(true); });

    // Nothing that starts another long operation, or changes the database under one, while one runs.
    connect(&m_gate, &OperationGate::busyChanged, this, [this](bool busy) {
        // These names are looked up when the gate changes state, so all four must exist by then;
        // each is disabled while busy and enabled again when idle.
        for (const char* name : {"AcSynchAll", "AcDatabaseSetting", "AcProcessingOrders", "AcCities"})
            action(QLatin1String(name))->setEnabled(!busy);
        // Closing was asked for while the operation ran: it happens now, after the operation's own messages.
        if (!busy && m_closeWhenIdle)
            QTimer::singleShot(0, this, &QWidget::close);
    });
}

// Each action is parented to the frame, which is what lets action() find it later by object name
// among the frame's direct children.
QAction* MainWindow::makeAction(const char* objectName, const QString& caption, bool available) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(objectName));
    // Actions whose windows are not part of this build stay visible but cannot be chosen.
    a->setEnabled(available);
    return a;
}

void MainWindow::buildActions() {
    auto* processing = makeAction("AcProcessingOrders", tr("Processing Orders"), true);
    processing->setShortcut(QKeySequence(Qt::Key_F9));
    processing->setIcon(QIcon(QStringLiteral(":/icons/processing-orders.svg")));
    connect(processing, &QAction::triggered, this, [this] {
        // After the current event, as the loading window must be on screen before the work starts.
        QTimer::singleShot(0, this, &MainWindow::openProcessingOrders);
    });
    auto* sync = makeAction("AcSynchAll", tr("Synch All Orders"), true);
    sync->setIcon(QIcon(QStringLiteral(":/icons/sync-orders.svg")));
    connect(sync, &QAction::triggered, this, &MainWindow::synchronizeOrders);
    auto* customers = makeAction("AcCustomerList", tr("Customer List"), false);
    customers->setIcon(QIcon(QStringLiteral(":/icons/customers.svg")));
    // The toolbar button says "Customers List" (the caption a tool button takes from its action).
    customers->setIconText(tr("Customers List"));
    // Does nothing until setCustomerList supplies a window, and the action stays disabled until
    // then.
    connect(customers, &QAction::triggered, this, [this] {
        if (m_customers) {
            m_customers->showMaximized();
            m_customers->raise();
            m_customers->activateWindow();
        }
    });
    auto* analytics = makeAction("AcAnalytics", tr("Analytics"), true);
    analytics->setIcon(QIcon(QStringLiteral(":/icons/analytics.svg")));
    connect(analytics, &QAction::triggered, this, &MainWindow::showAnalytics);
    auto* settings = makeAction("AcDatabaseSetting", tr("Program Setting"), true);
    settings->setIcon(QIcon(QStringLiteral(":/icons/settings.svg")));
    connect(settings, &QAction::triggered, this, &MainWindow::openSettings);
    auto* cities = makeAction("AcCities", tr("Cities"), true);
    connect(cities, &QAction::triggered, this, &MainWindow::openCities);
    auto* docs = makeAction("AcDocumentation", tr("Documentation"), true);
    docs->setIcon(QIcon(QStringLiteral(":/icons/documentation.svg")));
    connect(docs, &QAction::triggered, this,
            [this] { m_prompter.openUrl(guideUrl(QStringLiteral("/guide"))); });
    auto* general = makeAction("Acgeneral", tr("General Statics"), true);
    connect(general, &QAction::triggered, this,
            [this] { m_prompter.openUrl(guideUrl(QStringLiteral("/guide#general-statics"))); });
    auto* about = makeAction("Acabout", tr("About"), true);
    about->setIcon(QIcon(QStringLiteral(":/icons/about.svg")));
    // The box is shown modally only once setAboutBox has supplied it.
    connect(about, &QAction::triggered, this, [this] {
        if (m_about)
            m_about->exec();
    });
    auto* exitApp = makeAction("AcExitApp", tr("Exit"), true);
    exitApp->setIcon(QIcon(QStringLiteral(":/icons/exit.svg")));
    connect(exitApp, &QAction::triggered, this, &QWidget::close);
    auto* monthly = makeAction("AcMonthlySales", tr("Monthly Sales"), true);
    connect(monthly, &QAction::triggered, this, [this] { m_reports->showMonthly(this); });
    auto* byPayment = makeAction("AcSalesByPayment", tr("Sales By Payment Method"), true);
    connect(byPayment, &QAction::triggered, this, [this] { m_reports->showPaymentMethods(this); });
    auto* reconciliation = makeAction("AcReconciliation", tr("Reconciliation"), true);
    connect(reconciliation, &QAction::triggered, this, &MainWindow::openReconciliation);
}

// Each call makes a new reconciliation child, which is deleted when its sub-window closes; its
// ordersChanged is relayed as the frame's own signal.
void MainWindow::openReconciliation() {
    auto* window = new ReconciliationWindow(m_dm, m_prompter, shopAccess());
    window->setOperationGate(&m_gate);
    connect(window, &ReconciliationWindow::ordersChanged, this, &MainWindow::ordersChanged);
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
}

void MainWindow::openSettings() {
    // Modal. If the settings ask to quit, the close is marked as confirmed so closeEvent skips its
    // question, and the connections close before the event loop ends.
    SettingsWindow window(m_dm, m_prompter, false, this);
    window.exec();
    if (window.quitRequested()) {
        m_closeConfirmed = true;
        m_dm.closeConnections();
        QCoreApplication::quit();
    }
}

void MainWindow::openCities() {
    // Runs modally, so any merge is finished before changed() is read.
    CitiesWindow window(m_dm, m_prompter, this);
    window.exec();
    // The city slices change with a merge.
    if (window.changed())
        if (StatisticsWindow* statistics = currentStatistics())
            statistics->refreshLists();
}

void MainWindow::setCustomerList(QWidget* window) {
    m_customers = window;
    // The toolbar button and menu entry work only while a window is set; passing null disables
    // them again.
    action(QStringLiteral("AcCustomerList"))->setEnabled(window != nullptr);
}

void MainWindow::setProductsWindow(QWidget* window) {
    m_products = window;
    // Same rule as the customer list, for the products button's own action.
    findChild<QAction*>(QStringLiteral("ProductsListButtonAction"))->setEnabled(window != nullptr);
}

// Key, secret and website come from loadStartupValues, while the network settings are read from
// the stored parameters on each call, so a change in settings applies to the next operation.
ShopAccess MainWindow::shopAccess() const {
    ConnectionParams p = m_dm.storedParamsOrDefaults();
    return ShopAccess{m_website, m_ck, m_cs, NetworkSettings::from(p)};
}

void MainWindow::synchronizeOrders() {
    // Another long operation already holds the gate, so nothing happens.
    OperationScope operation(m_gate);
    if (!operation.active())
        return;
    // Each progressStep adds 35 to the statistics bar, clamped at its maximum: with a range of 0
    // to 100, two steps give 70 and four give 100, not 140.
    m_progress->setValue(0);
    progressStep();
    progressStep();
    // Any answer but Yes ends the operation and leaves both bars where the first two steps put
    // them.
    if (m_prompter.confirm(
            tr("This process takes some time to fetch orders\r from your online store do you want to "
               "continue? \r Click Yes to continue or No to cancel the process"),
            PromptButtons::YesNo, this) != PromptAnswer::Yes)
        return;
    progressStep();
    progressStep();
    try {
        OrderSync sync(m_dm, shopAccess());
        SyncProgress progress;
        progress.setMaximum = [this](int total) {
            // qMax keeps the range non-empty: a total of 0 becomes a maximum of 1, so the bar does
            // not turn into a busy indicator.
            m_progress->setMaximum(qMax(1, total));
            m_progress->setValue(0);
            if (StatisticsWindow* statistics = currentStatistics())
                statistics->progressBar()->setMaximum(qMax(1, total));
            // Lets the new range paint before the first page is fetched.
            QCoreApplication::processEvents();
        };
        progress.step = [this] { progressStep(); };
        progress.pageDone = [this](int orders) {
            // Each finished page moves the frame's bar by its order count, clamped: with a maximum
            // of 250, a value of 240 plus a page of 100 gives 250.
            m_progress->setValue(qMin(m_progress->maximum(), m_progress->value() + orders));
        };
        // Keeps the window responsive while the sync waits between requests.
        progress.idle = [] { QCoreApplication::processEvents(); };
        // The shop asked us to wait: the progress bar says so until it is asked again.
        progress.notice = [this](const QString& text) {
            m_progress->setFormat(text);
            m_progress->setTextVisible(!text.isEmpty());
        };
        const OrderSyncResult r = sync.run(progress);
        // Any wait notice is hidden once the run ends, whether or not there were new orders.
        m_progress->setTextVisible(false);
        if (r.upToDate) {
            m_prompter.information(tr("Your data is up to date"), this);
            // The statistics lists are read again; the status figures are not.
            if (StatisticsWindow* statistics = currentStatistics())
                statistics->refreshLists();
            return;
        }
        // New orders were written: the detail buttons and status figures come first, then a
        // progress step, then the lists and the monthly chart.
        if (StatisticsWindow* statistics = currentStatistics()) {
            statistics->enableDetailButtons();
            statistics->refreshStatusFigures();
        }
        // Closes any processed-orders window and adds 35 to the statistics bar.
        progressStep();
        // Every panel is current after a synchronisation: the lists, then the monthly chart.
        if (StatisticsWindow* statistics = currentStatistics()) {
            statistics->refreshLists();
            statistics->refreshMonthlySales();
        }
        m_prompter.information(tr("Orders have been successfully fetched from the online store"), this);
        // Both bars return to zero only after the success message is dismissed.
        m_progress->setValue(0);
        if (StatisticsWindow* statistics = currentStatistics())
            statistics->progressBar()->setValue(0);
        // Emitted after a failure as well, because part of the orders may already have been
        // written.
        emit ordersChanged();
    } catch (const Error& e) {
        m_progress->setTextVisible(false);
        // What was written before the failure shows in every panel before the error is told.
        if (StatisticsWindow* statistics = currentStatistics()) {
            statistics->refreshStatusFigures();
            statistics->refreshLists();
            statistics->refreshMonthlySales();
        }
        m_prompter.error(e.message(), this);
        emit ordersChanged();
    }
}

void MainWindow::openProcessingOrders() {
    OperationScope operation(m_gate);
    if (!operation.active())
        return;
    // The working tables are shared by every computer on the database: a retrieval replaces the orders
    // another one is working through, so it asks first.
    try {
        // A result means another computer is processing. A read error ends the call here, before
        // any window is closed.
        if (const auto other = OrderRetrieval::processingElsewhere(m_dm)) {
            if (m_prompter.confirm(processingElsewhereText(other), PromptButtons::YesNo, this) != PromptAnswer::Yes)
                return;
        }
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
        return;
    }
    // What the frame showed goes; a failure brings the home view back instead.
    bool homeGone = false;
    // homeGone records that the frame lost its home view, so a failure further down can restore
    // it.
    if (QWidget* statistics = m_registry.find(QStringLiteral("form1"))) {
        statistics->close();
        homeGone = true;
    }

    // Guarded pointer because the dialog deletes itself on close; the progress lambda checks it
    // before each advance.
    QPointer<LoadingWindow> loading = new LoadingWindow(this);
    loading->open();
    // Lets the loading dialog paint before the retrieval blocks.
    QCoreApplication::processEvents();
    // The old window goes without its closing steps, which would open a statistics window.
    if (auto* old = qobject_cast<ProcessedOrdersWindow*>(m_registry.find(QStringLiteral("form2")))) {
        old->discard();
        homeGone = true;
    }

    RetrievalProgress progress;
    // Each retrieval step adds 4, so 25 steps take the loading bar from 0 to 100. User input is
    // excluded while events run, so clicks cannot start other work during the retrieval.
    progress.step = [loading] {
        if (loading)
            loading->advance(4);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    progress.idle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    const ShopAccess shop = shopAccess();
    try {
        const WorkingOrders orders =
            OrderRetrieval(m_dm, shop, m_dm.storedParamsOrDefaults().relayUrl).run(progress);
        auto* window = new ProcessedOrdersWindow(m_dm, m_prompter, shop);
        window->setOperationGate(m_gate);
        // The lambda reads m_defaultRep when it is called, so a default chosen later is seen.
        window->setDefaultReportSource([this] { return m_defaultRep; });
        window->setTemplateWindowOpener([this] { openTemplateWindow(); });
        window->setOrders(orders);
        // The window is handed the claim on the shared processing list after its orders are set.
        window->holdProcessingList(OrderRetrieval::claimProcessingList(m_dm));
        m_registry.add(window, WindowOwner::Application);
        connect(window, &ProcessedOrdersWindow::refreshRequested, this,
                [this] { QTimer::singleShot(0, this, &MainWindow::openProcessingOrders); });
        // Relayed: the frame's processingOrdersClosed reopens the statistics window through the
        // constructor's connection.
        connect(window, &ProcessedOrdersWindow::closed, this, &MainWindow::processingOrdersClosed);
        QMdiSubWindow* sub = m_mdi->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    } catch (const Error& e) {
        if (loading)
            loading->close();
        // The frame is never left empty: the statistics window closed for the retrieval comes back (also on
        // "Refresh", whose old window is gone), then the failure is told with its cause.
        if (homeGone)
            openStatistics(true);
        m_prompter.error(e.message(), this);
        return;
    }
    // On success the loading dialog closes only after the new child is shown.
    if (loading)
        loading->close();
    QCoreApplication::processEvents();
}

void MainWindow::setAboutBox(AboutBox* about) {
    m_about = about;
}

QAction* MainWindow::action(const QString& objectName) const {
    // Searches only direct children: the actions from makeAction and the two toolbar actions
    // qualify, and an unknown name gives null.
    return findChild<QAction*>(objectName, Qt::FindDirectChildrenOnly);
}

void MainWindow::buildMenus() {
    // Each top-level menu stores its merge group on its menu action, numbered from File as 0 to
    // Help as 4.
    const auto menu = [this](const QString& title, const char* name, int group) {
        QMenu* m = menuBar()->addMenu(title);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setProperty(kMergeGroup, group);
        return m;
    };
    QMenu* file = menu(tr("File"), "File1", 0);
    file->addAction(action(QStringLiteral("AcExitApp")));
    QMenu* orders = menu(tr("Orders"), "Orders1", 1);
    orders->addAction(action(QStringLiteral("AcProcessingOrders")));
    orders->addAction(action(QStringLiteral("AcSynchAll")));
    orders->addSeparator();
    orders->addAction(action(QStringLiteral("AcCustomerList")));
    QMenu* reports = menu(tr("Reports"), "Reports1", 2);
    // Kept so that updateReportsMenu can rebuild it on each activation; it is filled once now,
    // while no child is active.
    m_reportsMenu = reports;
    updateReportsMenu();
    QMenu* option = menu(tr("Option"), "Option1", 3);
    option->addAction(action(QStringLiteral("AcDatabaseSetting")));
    option->addAction(action(QStringLiteral("AcCities")));
    QMenu* help = menu(tr("Help"), "Help1", 4);
    help->addAction(action(QStringLiteral("AcDocumentation")));
    help->addAction(action(QStringLiteral("Acgeneral")));
    help->addSeparator();
    help->addAction(action(QStringLiteral("Acabout")));
}

MainWindow::~MainWindow() {
    // Child windows closing while the frame goes must not reach the menus any more.
    disconnect(m_mdi, nullptr, this, nullptr);
}

void MainWindow::updateReportsMenu() {
    // While the statistics window is the active child, its "Reports" menu (the two sales reports) stands in
    // the place of the frame's own ("Analytics").
    QMenu* reports = m_reportsMenu.data();
    // Guarded pointer: the menu may already be gone when an activation arrives.
    if (!reports)
        return;
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    const bool statistics = active && qobject_cast<StatisticsWindow*>(active->widget());
    // Cleared and refilled on each call, so entries never pile up. clear does not delete these
    // actions, because the frame owns them and the menu does not.
    reports->clear();
    if (statistics) {
        reports->addAction(action(QStringLiteral("AcMonthlySales")));
        reports->addAction(action(QStringLiteral("AcSalesByPayment")));
    } else {
        reports->addAction(action(QStringLiteral("AcAnalytics")));
    }
    reports->addSeparator();
    reports->addAction(action(QStringLiteral("AcReconciliation")));
}

void MainWindow::buildToolBar() {
    m_toolBar = addToolBar(tr("Main"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFixedHeight(42);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto button = [this](const char* name, QAction* act, const QString& caption, int width) {
        auto* b = new QToolButton(m_toolBar);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(act);
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The widths are minimums: a caption is never cut, whatever the font.
        b->setMinimumWidth(width);
        b->setFixedHeight(35);
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_toolBar->addWidget(b);
        return b;
    };
    button("Button2", action(QStringLiteral("AcProcessingOrders")), tr("Processing Orders"), 140);
    button("Button1", action(QStringLiteral("AcSynchAll")), tr("Synch All Orders"), 140);
    button("Button3", action(QStringLiteral("AcCustomerList")), tr("Customers List"), 116);
    // The products and template windows are plain buttons, not actions of the menu.
    auto* products = new QAction(QIcon(QStringLiteral(":/icons/products.svg")), tr("Products List"), this);
    products->setObjectName(QStringLiteral("ProductsListButtonAction"));
    // Stays disabled until setProductsWindow supplies a window.
    products->setEnabled(false);
    connect(products, &QAction::triggered, this, [this] {
        if (m_products) {
            m_products->show();
            m_products->raise();
            m_products->activateWindow();
        }
    });
    button("Button4", products, tr("Products List"), 120);
    auto* addReport = new QAction(QIcon(QStringLiteral(":/icons/add-report.svg")), tr("Add Report"), this);
    addReport->setObjectName(QStringLiteral("AddReportButtonAction"));
    connect(addReport, &QAction::triggered, this, &MainWindow::openTemplateWindow);
    button("Button5", addReport, tr("Add Report"), 128);
}

void MainWindow::loadStartupValues() {
    try {
        // Only the first stored shop is used; when there is none, the key, secret and website keep
        // their previous values.
        if (const auto shop = firstStoredShop(m_dm.local(), m_dm.catalogue())) {
            m_ck = shop->key;
            m_cs = shop->secret;
            m_website = shop->website;
        }

        const QString reportSql = m_dm.catalogue().statement(QStringLiteral("default_report_path"));
        // The first query only checks whether a default exists. The query runs again after the
        // template window, so a default chosen there is picked up.
        if (scalar(m_dm.local(), reportSql).toString().isEmpty()) {
            m_prompter.warning(tr("No report is set as default, Please select one to be the default"), this);
            openTemplateWindow();
        }
        m_defaultRep = scalar(m_dm.local(), reportSql).toString();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void MainWindow::openTemplateWindow() {
    // Does nothing when no runner has been given.
    if (m_templateWindowRunner)
        m_templateWindowRunner(*this);
}

void MainWindow::afterShown() {
    // Without a config file the frame starts with no child window.
    if (m_dm.configExists())
        openStatistics(true);
}

StatisticsWindow* MainWindow::currentStatistics() const {
    // Null once the window has been deleted.
    return qobject_cast<StatisticsWindow*>(m_currentStatistics.data());
}

StatisticsWindow* MainWindow::openStatistics(bool ownedByApplication) {
    // Each call creates a new statistics window with the current shop secret and makes it the
    // target of later progress and refresh calls.
    auto* window = new StatisticsWindow(m_dm, m_prompter, m_cs, action(QStringLiteral("AcSalesByPayment")));
    connect(window, &StatisticsWindow::monthlyReportRequested, this,
            [this] { m_reports->showMonthly(this); });
    connect(window, &StatisticsWindow::bestSellingReportRequested, this,
            [this] { m_reports->showBestSelling(this); });
    // Passed true at startup, when processing ends and when a retrieval fails; passed false from
    // the Analytics action.
    m_registry.add(window, ownedByApplication ? WindowOwner::Application : WindowOwner::MainWindow);
    setCurrentStatistics(window);
    QMdiSubWindow* sub =
        m_mdi->addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The sub-window goes with the window it holds.
    connect(window, &QObject::destroyed, sub, [sub] { sub->close(); });
    // Emitted before the window is shown, so listeners can connect to it first.
    emit statisticsOpened(window);
    sub->showMaximized();
    return window;
}

void MainWindow::showAnalytics() {
    // Hides the products and customer windows. If a processed-orders window is open, closing it is
    // all this call does; otherwise a statistics window opens, owned by the main window.
    if (m_products)
        m_products->hide();
    if (QWidget* customers = m_registry.find(QStringLiteral("form8")))
        customers->hide();
    if (QWidget* processed = m_registry.find(QStringLiteral("form2"))) {
        processed->close();
        return;
    }
    openStatistics(false);
}

void MainWindow::progressStep() {
    // Each step closes any processed-orders window, adds 35 to the statistics bar found by name
    // (clamped at its maximum), and lets events run.
    if (QWidget* processed = m_registry.find(QStringLiteral("form2")))
        processed->close();
    if (m_currentStatistics) {
        if (auto* bar = m_currentStatistics->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")))
            bar->setValue(qMin(bar->maximum(), bar->value() + 35));
    }
    QCoreApplication::processEvents();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A running operation owns the connections until it ends; the window closes as asked once it has.
    if (m_gate.busy()) {
        event->ignore();
        // The notice is given once per pending close; later attempts to close are ignored without
        // another message.
        if (!m_closeWhenIdle) {
            m_closeWhenIdle = true;
            m_prompter.information(
                tr("Quillerby is still working with the shop or the database. It closes as "
                   "soon as that has finished."),
                this);
        }
        return;
    }
    // A close that the gate deferred counts as confirmed, so there is no question, and the
    // connections close here.
    if (m_closeWhenIdle) {
        m_closeWhenIdle = false;
        m_closeConfirmed = true;
        m_dm.closeConnections();
    }
    // The customer list and the products window live on: they are only hidden.
    const auto hideTopLevels = [this] {
        for (QWidget* w : {m_customers.data(), m_products.data()})
            if (w)
                w->hide();
    };
    if (m_closeConfirmed) {
        hideTopLevels();
        event->accept();
        return;
    }
    // Any answer but OK cancels the close.
    if (m_prompter.confirm(tr("Do you want to exit applications?"), PromptButtons::OkCancel, this) !=
        PromptAnswer::Ok) {
        event->ignore();
        return;
    }
    m_closeConfirmed = true;
    hideTopLevels();
    // Connections close only after the answer, so a cancelled close leaves them open.
    m_dm.closeConnections();
    event->accept();
}

} // namespace quillerby
