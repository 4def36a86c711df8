#pragma once

#include "reconcile/reconciliation.h"
#include "report/layout/prepareddocument.h"

#include <QWidget>
#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace quillerby {

class DataModule;
class OperationGate;
class Prompter;

// "Reconciliation" (Reports menu): for a period of order dates (the current month at first), the shop, the
// local order history and the accounting books side by side. A summary per status (orders and total in
// each place, green where they agree, red where not) and the list of differences with what to do; from the
// list, selected orders are fetched and stored again, or opened in the shop's administration in the browser.
// The list exports to CSV or XLSX and prints through the report engine's preview. Comparing and syncing
// again are long operations of the operation gate. UI thread; owns its widgets.
class ReconciliationWindow : public QWidget {
    Q_OBJECT
public:
    ReconciliationWindow(DataModule& dm, Prompter& prompter, ShopAccess shop, QWidget* parent = nullptr);

    void setOperationGate(OperationGate* gate);
    void setPeriod(const QDate& from, const QDate& to);
    // Compares the period shown; a failure is told with its cause. False when it failed or could not start.
    bool compare();
    // Fetches the selected differences' orders again and compares again.
    void syncSelectedAgain();
    void openSelectedInShop();
    void exportTo(const QString& path) const; // by extension; raises Error
    void exportList();
    void print();
    // The list as "Print" lays it out (an empty list before the first comparison). Raises Error.
    report::PreparedDocument printDocument() const;

    const std::optional<ReconciliationReport>& report() const { return m_report; }
    QTableWidget* summaryTable() const { return m_summary; }
    QTableWidget* differenceTable() const { return m_differences; }

signals:
    // Orders were stored again: the history changed.
    void ordersChanged();

private:
    void showReport();
    void updateButtons();
    QStringList selectedOrders() const;
    QString periodText() const;

    DataModule& m_dm;
    Prompter& m_prompter;
    ShopAccess m_shop;
    OperationGate* m_gate = nullptr;
    std::optional<ReconciliationReport> m_report;

    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QPushButton* m_compare = nullptr;
    QLabel* m_outcome = nullptr;
    QString m_syncNote; // what the last "Sync these orders again" did, shown with the next outcome
    QTableWidget* m_summary = nullptr;
    QTableWidget* m_differences = nullptr;
    QPushButton* m_syncAgain = nullptr;
    QPushButton* m_openInShop = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_print = nullptr;
};

} // namespace quillerby
