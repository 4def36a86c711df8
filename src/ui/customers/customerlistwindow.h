#pragma once

#include "analytics/tablerows.h"
#include "report/layout/prepareddocument.h"

#include <QWidget>

#include <exception>
#include <future>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace quillerby {

class CustomerListModel;
class DataModule;
class Pie3DWidget;
class Prompter;

// "Customer List": every customer (one per billing e-mail) with the last purchase, the total spent and the
// contact data of the first order; filter by city, search by name or mobile, customers per city as a pie,
// print and export. Top-level; created once at start (its creation creates the view when missing, draws the
// chart and queues the first load) and only shown or hidden afterwards. UI thread.
class CustomerListWindow : public QWidget {
    Q_OBJECT
public:
    CustomerListWindow(DataModule& dm, Prompter& prompter, QWidget* parent = nullptr);

    // "Apply" (or Enter in the city box): the customers of the city typed, or all for "ALL CITIES".
    void filterByCity();
    // "Search" (or Enter in the search box): customers whose name or mobile contains the text.
    void search();
    // "Print": the preview of the list as it stands.
    void print();
    // The printed list as it stands, laid out.
    report::PreparedDocument printDocument() const;
    // Writes the list to `path` (".xlsx" or CSV). Raises Error naming the file.
    void exportTo(const QString& path) const;

    // The first load has run (successfully or not).
    bool isLoaded() const { return m_loaded; }
    CustomerListModel* model() const { return m_model; }
    QTreeView* list() const { return m_list; }
    Pie3DWidget* chart() const { return m_chart; }
    QComboBox* cityBox() const { return m_city; }
    QLineEdit* searchBox() const { return m_search; }
    QString countText() const;

    static QString allCitiesText();
    static QString noCityText();
    static QString noSearchText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the first load shows, read beside the chart while the window is being created.
    struct FirstRows {
        TableRows rows;
        QStringList cities;
        std::exception_ptr citiesFailure; // the city query failed after the list was read
    };

    void createView();
    void loadChart();
    void firstLoad();
    void showRows(const TableRows& rows);
    void exportList();

    DataModule& m_dm;
    Prompter& m_prompter;
    bool m_loaded = false;
    std::future<TableRows> m_chartRows;
    std::future<FirstRows> m_firstRows;
    CustomerListModel* m_model;
    QTreeView* m_list;
    QComboBox* m_city;
    QLineEdit* m_search;
    QPushButton* m_apply;
    QPushButton* m_searchButton;
    QLabel* m_count;
    Pie3DWidget* m_chart;
};

} // namespace quillerby
