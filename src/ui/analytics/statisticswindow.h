#pragma once

#include "analytics/statistics.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillerby {

class BarChart;
class DataModule;
class MonthlySalesChart;
class Pie3DWidget;
class PieChart;
class Prompter;

// "General Static" (Form1): the dashboard. The order summary by status, monthly sales of the two newest
// years, sales by city, top products, top devices, completed orders by payment method, the returning
// customers and the valuable customers not seen for more than 45 days, and the progress bar that the
// synchronisations advance. Everything is read when the window is created (nothing without a config file)
// and again for another period; a synchronisation refreshes parts of it through the public steps below.
// Errors are shown through the prompter and end the loading where they happen. An MDI child; UI thread.
class StatisticsWindow : public QWidget {
    Q_OBJECT
public:
    // `consumerSecret` names the shop whose currency follows the amounts. `salesByPayment` is the main
    // window's action that the payment-method button triggers (may be null: the button stays disabled).
    StatisticsWindow(DataModule& dm, Prompter& prompter, QString consumerSecret,
                     QAction* salesByPayment = nullptr, QWidget* parent = nullptr);

    DateRange range() const { return m_range; }
    // Reads every panel for `range` (the window opens with every order).
    void setRange(const DateRange& range);
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Steps of an order synchronisation: the two detail buttons on; the status figures; the lists and the
    // charts of cities, products, devices and payment methods; the monthly chart (read again from the
    // month-totals view the synchronisation rebuilt).
    void enableDetailButtons();
    void refreshStatusFigures();
    void refreshLists();
    void refreshMonthlySales();

    QProgressBar* progressBar() const { return m_progress; }
    MonthlySalesChart* monthlyChart() const { return m_monthly; }
    BarChart* topProductsChart() const { return m_products; }
    PieChart* paymentChart() const { return m_payments; }
    Pie3DWidget* citiesChart() const { return m_cities; }
    Pie3DWidget* devicesChart() const { return m_devices; }

    // Writes a list (ListView1 or ListView2) as it shows, by the file's extension (".xlsx" or CSV).
    void exportList(QTreeWidget* list, const QString& path) const;

signals:
    // "More Details" (monthly sales report) and "More Detail" (best-selling products report).
    void monthlyReportRequested();
    void bestSellingReportRequested();

private:
    // The longest statements of one loading, started together, each on a connection of its own, while the
    // window's connection reads the rest. Their results are taken in the panels' order, so a failure ends
    // the loading at the same panel as before. The two customer lists arrive as their rows, made on the
    // thread that read them.
    using ListRows = std::vector<std::unique_ptr<QTreeWidgetItem>>;
    struct Reading {
        std::future<QList<TopProduct>> products;
        std::future<ListRows> returning;
        std::future<ListRows> lapsed;
    };
    Reading startReading() const;

    void buildLayout(QAction* salesByPayment);
    QWidget* buildRangeBar();
    void periodChosen();
    void load(Reading reading);
    // The monthly chart for the period (none without orders); raises Error.
    void loadMonthlySales();
    void fillCharts(std::future<QList<TopProduct>>& products);
    // Empties `list`, then shows the rows (or raises the error that reading them met).
    static void fillList(QTreeWidget* list, std::future<ListRows>& rows);
    void fillTopProducts(const QList<TopProduct>& rows);
    void fillPayments(const QList<LabelValue>& rows);
    void chooseExport(QTreeWidget* list);

    DataModule& m_dm;
    Prompter& m_prompter;
    QString m_cs;
    StatisticsQueries m_queries;
    DateRange m_range;
    std::function<QDateTime()> m_now;
    bool m_hasOrders = false;

    QComboBox* m_period = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    MonthlySalesChart* m_monthly = nullptr;
    QPushButton* m_moreDetails = nullptr;
    Pie3DWidget* m_cities = nullptr;
    QScrollArea* m_productsScroll = nullptr;
    BarChart* m_products = nullptr;
    QPushButton* m_moreDetail = nullptr;
    QLabel* m_completedCount = nullptr;
    QLabel* m_completedTotal = nullptr;
    QLabel* m_cancelledCount = nullptr;
    QLabel* m_cancelledTotal = nullptr;
    QLabel* m_failedCount = nullptr;
    QLabel* m_failedTotal = nullptr;
    PieChart* m_payments = nullptr;
    QTreeWidget* m_returning = nullptr;
    QTreeWidget* m_lapsed = nullptr;
    Pie3DWidget* m_devices = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace quillerby
