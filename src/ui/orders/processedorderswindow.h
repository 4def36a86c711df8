#pragma once

#include "orders/workingorders.h"
#include "report/layout/prepareddocument.h"
#include "report/model/report.h"
#include "store/pagefetcher.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QTableView;

namespace quillerby {

class BusyIndicator;
class DataModule;
class DatabaseLock;
class OperationGate;
class OrderListModel;
class PieChart;
class Prompter;

// "Processed Order": the orders waiting to be processed with their summary and four pie charts, the bulk
// status actions, the column layout and the export of the list. An MDI child; filled from one retrieval
// (setOrders). UI thread.
class ProcessedOrdersWindow : public QWidget {
    Q_OBJECT
public:
    ProcessedOrdersWindow(DataModule& dm, Prompter& prompter, ShopAccess shop, QWidget* parent = nullptr);

    // What the preview's notice says when the template `path` could not be loaded (`why`, the loader's
    // message): the built-in receipt shows instead, or the template `shownInstead` when one is named. Right
    // to left, every file name in it is an isolated left-to-right run.
    static QString templateNotice(const QString& path, const QString& why, const QString& shownInstead = {});

    // Keeps `claim` (this program shows the orders of the working tables) until the window closes.
    void holdProcessingList(std::shared_ptr<DatabaseLock> claim) { m_claim = std::move(claim); }

    // Closes the window without its closing steps (no widths saved, no closed() signal): it is replaced.
    void discard();

    // The program's one-operation-at-a-time gate (by default one of the window's own). "Apply", "Refresh",
    // "Print All" and "Update Accounting System" each run under it and are disabled while anything holds it;
    // the window names what it runs beside the busy picture, and closing waits for it.
    void setOperationGate(OperationGate& gate);
    // What the window runs now, as it shows it; empty when idle.
    QString runningText() const;

    // The list, the summary and the charts of a retrieval, with its column layout.
    void setOrders(const WorkingOrders& orders);

    // Re-runs the summary and the four chart queries (on activation and after an action).
    void refreshCharts();
    // "Apply": the chosen bulk action on the checked rows.
    void applyBulkAction();
    // "Update Accounting System": the checked orders as bills in the accounting system.
    void updateAccountingSystem();
    // The path of the default invoice template, asked for on creation and again by every "Veiw" (the main
    // window's DefaultRep). Loads it now; a template that does not load leaves the one in place (at first
    // the built-in receipt).
    void setDefaultReportSource(std::function<QString()> source);
    // Opens the template window (modal); "Veiw" does so when no template is the default.
    void setTemplateWindowOpener(std::function<void()> opener) { m_openTemplateWindow = std::move(opener); }
    // "Veiw": the invoice of the highlighted order in a preview window.
    void viewInvoice();
    // "Print All": the invoices of the checked orders, in list order, each sent to the invoice printer. Where
    // the system has no printer it says so and offers to save them, one after the other, in one PDF file.
    void printAllInvoices();
    // Where "Print All" sends each invoice; by default the default printer with its default options.
    using InvoicePrinter = std::function<void(const report::PreparedDocument&)>;
    void setInvoicePrinter(InvoicePrinter printer) { m_invoicePrinter = std::move(printer); }
    // The template invoices are prepared with now.
    const report::Report& invoiceReport() const { return m_report; }
    // One order's invoice with the current template; raises Error.
    report::PreparedDocument prepareInvoice(const QString& orderId) const;
    // "Report Designer ": the designer, modally, on the invoice template (saving to the file it came from or
    // one the user chooses); the template in use here stays as it is.
    void openDesigner();
    // Called with the designer window just before it runs (tests drive it from here).
    void setDesignerHook(std::function<void(QDialog&)> hook) { m_designerOpened = std::move(hook); }
    // "Show/ Hide Column".
    void showColumnDialog();
    // "Export": the list as shown (visible columns, current order) to CSV or XLSX, asking for the file.
    void exportList();
    // Writes the list as shown to `path` (".xlsx" or CSV); raises Error.
    void exportListTo(const QString& path) const;

    QTableView* list() const { return m_list; }
    OrderListModel* model() const { return m_model; }
    // Width per column as shown (0 = hidden).
    QVector<int> columnWidths() const;
    void setColumnWidth(int column, int width);
    QString countText() const;
    QString totalText() const;
    // The slices a chart shows now (0: cities, 1: products, 2: devices, 3: payment methods).
    QList<ChartSlice> chartSlices(int chart) const { return m_slices.value(chart); }

signals:
    // "Refresh": the main window runs the retrieval again and replaces this window.
    void refreshRequested();
    // The window closed (its column widths are saved by then).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Begins one of the window's operations, showing `text`; false (nothing shown) when another runs.
    bool beginOperation(const QString& text);
    void setRunningText(const QString& text);
    void endOperation();
    void gateChanged(bool busy);
    void uncheckSelectAll();
    QWidget* buildBar();
    QWidget* buildBottom();
    void setSummary(const WorkingSummary& summary);
    void loadTemplate(const QString& path);

    DataModule& m_dm;
    Prompter& m_prompter;
    ShopAccess m_shop;
    OrderListModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QComboBox* m_actions = nullptr;
    BusyIndicator* m_busy = nullptr;
    QLabel* m_running = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_view = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_printAll = nullptr;
    QPushButton* m_accounting = nullptr;
    OperationGate* m_gate = nullptr;
    bool m_operating = false;     // one of this window's operations holds the gate
    bool m_closeWhenIdle = false; // closing was asked for while it ran
    report::Report m_report;
    QString m_reportPath; // the file m_report was read from; empty for the built-in receipt
    QString m_templateNotice; // why the default template is not the one in use; empty when it is
    std::function<void(QDialog&)> m_designerOpened;
    std::function<QString()> m_defaultReport;
    std::function<void()> m_openTemplateWindow;
    InvoicePrinter m_invoicePrinter;
    QLabel* m_count = nullptr;
    QLabel* m_total = nullptr;
    QList<PieChart*> m_charts;
    QList<QList<ChartSlice>> m_slices;
    bool m_closing = false;
    std::shared_ptr<DatabaseLock> m_claim;
};

} // namespace quillerby
