#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMdiArea;
class QProgressBar;
class QToolBar;
class QMenu;

namespace quillerby {

class DataModule;
class OperationGate;
class Prompter;
struct ShopAccess;
class WindowRegistry;
class AboutBox;
class SalesReportViewer;
class StatisticsWindow;

// The frame window: toolbar, menus, MDI area, the progress bar along the bottom, the shop credentials and
// the default invoice template read at creation.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(DataModule& dm, Prompter& prompter, WindowRegistry& registry, OperationGate& gate,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Creation steps that read the database: the shop's credentials and the default template. An error ends
    // them with its text shown; what was read before it is kept.
    void loadStartupValues();
    // Called once the window is on screen.
    void afterShown();

    QString consumerKey() const { return m_ck; }
    QString consumerSecret() const { return m_cs; }
    QString website() const { return m_website; }
    QString defaultReport() const { return m_defaultRep; }
    void setDefaultReport(const QString& path) { m_defaultRep = path; }
    // Shows the template window modally (owned by this window); empty: there is none to show.
    using TemplateWindowRunner = std::function<void(MainWindow&)>;
    void setTemplateWindowRunner(TemplateWindowRunner runner) { m_templateWindowRunner = std::move(runner); }
    // "Add Report", and at start when no template is the default.
    void openTemplateWindow();

    QMdiArea* mdiArea() const { return m_mdi; }
    QProgressBar* progressBar() const { return m_progress; }
    QAction* action(const QString& objectName) const;
    void setAboutBox(AboutBox* about);
    // "Program Setting": a new settings window, modal.
    void openSettings();
    // "Cities" under Option: the city table's merges, modally.
    void openCities();
    // "Synch All Orders".
    void synchronizeOrders();
    // "Processing Orders" (F9) and the processed-orders window's "Refresh": the retrieval under the loading
    // window, then a new processed-orders window in place of the old one. A failure is shown, with its cause.
    void openProcessingOrders();
    // The shop as the main window knows it (read at start).
    ShopAccess shopAccess() const;
    // The products window shown by "Products List".
    void setProductsWindow(QWidget* window);
    // The customer list shown by "Customer List" ("Customers List" on the toolbar).
    void setCustomerList(QWidget* window);
    // The sales reports behind "Monthly Sales" and "Sales By Payment Method" (owned by this window).
    SalesReportViewer* salesReports() const { return m_reports; }

    // One progress step of a synchronisation: closes the processed-orders window, advances the current
    // statistics window's progress bar by 35 (not beyond its maximum), and lets the screen repaint.
    void progressStep();
    // The statistics window that progress steps advance (replaced by each new one).
    void setCurrentStatistics(QWidget* window) { m_currentStatistics = window; }
    // A new statistics window, maximised in the frame, made the current one. Owned by the application
    // (found by name) or by the main window ("Analytics").
    StatisticsWindow* openStatistics(bool ownedByApplication);
    // "Analytics": hides the customer list and the products window; closes the processed-orders window
    // (whose closing opens the statistics window) or else opens a new statistics window.
    void showAnalytics();
    StatisticsWindow* currentStatistics() const;
    // "Reconciliation" (Reports): a new reconciliation window, maximised in the frame.
    void openReconciliation();

signals:
    // The order history changed (a synchronisation wrote to it).
    void ordersChanged();
    // The processed-orders window was closed by the user (the home view opens again).
    void processingOrdersClosed();
    // A statistics window was created (for windows that add to it, such as its reports).
    void statisticsOpened(StatisticsWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* makeAction(const char* objectName, const QString& caption, bool available);
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void updateReportsMenu();

    DataModule& m_dm;
    Prompter& m_prompter;
    WindowRegistry& m_registry;
    OperationGate& m_gate;
    QPointer<QWidget> m_products;
    QPointer<QWidget> m_customers;
    QPointer<QMenu> m_reportsMenu;
    SalesReportViewer* m_reports = nullptr;
    QMdiArea* m_mdi = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolBar* m_toolBar = nullptr;
    QPointer<AboutBox> m_about;
    QPointer<QWidget> m_currentStatistics;
    bool m_closeConfirmed = false;
    bool m_closeWhenIdle = false; // closing was asked for while an operation ran

    QString m_ck;
    QString m_cs;
    QString m_website;
    QString m_defaultRep;
    TemplateWindowRunner m_templateWindowRunner;
};

} // namespace quillerby
