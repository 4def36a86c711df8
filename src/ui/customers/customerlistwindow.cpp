/*
 * Builds the customer list window and drives its queries through CustomerList. Construction lays
 * out the controls, creates the database view, then starts two background reads: the per-city
 * counts for the pie, and the full list with the city names. The chart waits on its read at once.
 * The list's read is collected by firstLoad from a zero-delay timer, after the constructor has
 * returned. Apply and Search later run queries on the UI thread and replace the model's rows, and
 * print and export both read the model, so they give whatever the list holds at that moment.
 */
#include "customers/customerlistwindow.h"

#include "analytics/customerlist.h"
#include "cities/citytable.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "customers/customerlistmodel.h"
#include "report/export/tableexport.h"
#include "report/model/dataset.h"
#include "report/sales/salesreports.h"
#include "reports/previewwindow.h"
#include "widgets/gridlinedelegate.h"
#include "widgets/links.h"
#include "widgets/pie3dwidget.h"
#include "widgets/prompter.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace quillerby {

// filterByCity compares the box's text with this translated text to tell the full list from a
// city, so the box's first item must be exactly it.
QString CustomerListWindow::allCitiesText() {
    return tr("ALL CITIES");
}
QString CustomerListWindow::noCityText() {
    return tr("Please select city first");
}
QString CustomerListWindow::noSearchText() {
    return tr("Please enter a customer name or phone number to search for");
}

CustomerListWindow::CustomerListWindow(DataModule& dm, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_prompter(prompter) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(tr("Customer List"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/customers.svg")));
    resize(1150, 640);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(90);
        return b;
    };

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(265);

    auto* cityLabel = new QLabel(tr("Preview Customer Per City"), panel);
    cityLabel->setObjectName(QStringLiteral("Label3"));
    m_city = new QComboBox(panel);
    m_city->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, so a city can be typed as well as picked; NoInsert keeps typed text out of the
    // item list.
    m_city->setEditable(true);
    m_city->setInsertPolicy(QComboBox::NoInsert);
    m_city->setMinimumWidth(220);
    m_apply = button("Button2", tr("Apply"));

    auto* searchLabel = new QLabel(tr("Search for a customer"), panel);
    searchLabel->setObjectName(QStringLiteral("Label4"));
    m_search = new QLineEdit(panel);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setPlaceholderText(tr("Name Or Mobile"));
    m_search->setToolTip(tr("Name Or Mobile"));
    m_searchButton = button("Button3", tr("Search"));

    auto* printButton = button("Button1", tr("Print"));
    auto* exportButton = button("ButtonExport", tr("Export"));
    auto* help = button("Button6", tr("Help"));
    help->setIcon(QIcon(QStringLiteral(":/icons/documentation.svg")));

    auto* countCaption = new QLabel(tr("Clients total number: "), panel);
    countCaption->setObjectName(QStringLiteral("Label1"));
    // Shows 0 until firstLoad sets the real count.
    m_count = new QLabel(QStringLiteral("0"), panel);
    m_count->setObjectName(QStringLiteral("Label2"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);

    m_chart = new Pie3DWidget(tr("Clients By State"), panel);
    m_chart->setObjectName(QStringLiteral("DBChart1"));
    m_chart->setFixedSize(369, 220);
    // Customers without a city are one slice with an empty label.
    m_chart->setEmptyLabel(QString());

    auto* controls = new QGridLayout;
    controls->addWidget(cityLabel, 0, 0, 1, 2);
    controls->addWidget(m_city, 1, 0);
    controls->addWidget(m_apply, 1, 1);
    controls->addWidget(searchLabel, 2, 0, 1, 2);
    controls->addWidget(m_search, 3, 0);
    controls->addWidget(m_searchButton, 3, 1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(printButton);
    actions->addWidget(exportButton);
    actions->addWidget(help);
    actions->addStretch(1);
    controls->addLayout(actions, 4, 0, 1, 2);
    controls->setRowStretch(5, 1);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(countCaption);
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(countRow);
    right->addWidget(m_chart);

    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addLayout(controls);
    panelLayout->addStretch(1);
    panelLayout->addLayout(right);

    m_model = new CustomerListModel(this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setItemDelegate(new GridLineDelegate(m_list));
    m_list->header()->setStretchLastSection(false);
    // Widths come from the model's static column table.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_list->setColumnWidth(c, CustomerListModel::columnWidth(c));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(m_list, 1);

    connect(m_apply, &QPushButton::clicked, this, &CustomerListWindow::filterByCity);
    connect(m_city->lineEdit(), &QLineEdit::returnPressed, this, &CustomerListWindow::filterByCity);
    connect(m_searchButton, &QPushButton::clicked, this, &CustomerListWindow::search);
    connect(m_search, &QLineEdit::returnPressed, this, &CustomerListWindow::search);
    connect(printButton, &QPushButton::clicked, this, &CustomerListWindow::print);
    connect(exportButton, &QPushButton::clicked, this, &CustomerListWindow::exportList);
    connect(help, &QPushButton::clicked, this,
            [this] { m_prompter.openUrl(guideUrl(QStringLiteral("/guide#customers-list"))); });
    // The filter watches focus leaving these two boxes; see eventFilter.
    m_city->installEventFilter(this);
    m_search->installEventFilter(this);

    // The view is created before the background reads start, since both of them query it.
    createView();
    // The chart and the first load read the view on connections of their own at once; the first load
    // still shows its rows after creation has returned, from the event loop.
    m_chartRows = CustomerList::inBackground(m_dm, [](const CustomerList& list) { return list.perCity(); });
    // A failure of cities() is kept rather than thrown, so the list read in the same task still
    // reaches firstLoad.
    m_firstRows = CustomerList::inBackground(m_dm, [](const CustomerList& list) {
        FirstRows first;
        first.rows = list.all();
        try {
            first.cities = list.cities();
        } catch (const Error&) {
            first.citiesFailure = std::current_exception();
        }
        return first;
    });
    QTimer::singleShot(0, this, &CustomerListWindow::firstLoad);
    // loadChart waits here, in the constructor, for the per-city read; the list waits for the
    // event loop.
    loadChart();
}

void CustomerListWindow::createView() {
    try {
        CustomerList(m_dm).ensureView();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void CustomerListWindow::loadChart() {
    try {
        // get() waits for the background read and rethrows any exception it stored; only Error is
        // caught here.
        const TableRows perCity = m_chartRows.get();
        QList<Pie3DWidget::Slice> slices;
        for (int r = 0; r < perCity.rows.size(); ++r)
            slices.append({perCity.value(r, QStringLiteral("CityName")).toString(),
                           perCity.value(r, QStringLiteral("CustomerCount")).toDouble()});
        m_chart->setSlices(slices);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void CustomerListWindow::firstLoad() {
    // A failure here shows nothing: the list, the count and the city box keep what they reached.
    try {
        const FirstRows first = m_firstRows.get();
        // The list stays empty unless every later step succeeds, because the real rows are set
        // last.
        m_model->setRows({});
        // The count comes from the rows read, even when the city query then fails: with 1200
        // customers and a failed city query, the count shows 1200, the box holds only ALL CITIES,
        // and the list stays empty.
        m_count->setText(QString::number(first.rows.rows.size()));
        m_city->clear();
        // ALL CITIES is added before the rethrow so the box holds it even when the city query
        // failed.
        m_city->addItem(allCitiesText());
        if (first.citiesFailure)
            std::rethrow_exception(first.citiesFailure);
        m_city->addItems(first.cities);
        m_model->setRows(first.rows);
    } catch (const Error&) {
    }
    // Set after a failure too; isLoaded only tells that the attempt has run.
    m_loaded = true;
}

void CustomerListWindow::showRows(const TableRows& rows) {
    m_model->setRows(rows);
}

void CustomerListWindow::filterByCity() {
    // The typed or picked text; the editable box can hold a name that is not in its list.
    const QString city = m_city->currentText();
    if (city.isEmpty()) {
        m_prompter.warning(noCityText(), this);
        return;
    }
    try {
        const CustomerList customers(m_dm);
        // Orders synchronised since the window was made may bring city texts met for the first time.
        CityTable(m_dm).prepare();
        // Prepared just before the query, and the full list is chosen only on the exact ALL CITIES
        // text.
        showRows(city == allCitiesText() ? customers.all() : customers.inCity(city));
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void CustomerListWindow::search() {
    const QString text = m_search->text();
    if (text.isEmpty()) {
        m_prompter.warning(noSearchText(), this);
        return;
    }
    try {
        // The query's rows replace the list; the count label is left as firstLoad set it.
        showRows(CustomerList(m_dm).search(text));
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

QString CustomerListWindow::countText() const {
    return m_count->text();
}

report::PreparedDocument CustomerListWindow::printDocument() const {
    // The dataset "DsCustmerL" is the list as it stands.
    const TableRows rows = CustomerList::forPrinting(m_model->rows());
    return report::prepareCustomerList(std::make_shared<report::MemoryDataset>(rows.fields, rows.rows));
}

void CustomerListWindow::print() {
    try {
        // The preview deletes itself when it closes.
        auto* preview = new PreviewWindow(printDocument(), m_prompter, this);
        preview->setWindowTitle(tr("Customer List"));
        preview->show();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void CustomerListWindow::exportTo(const QString& path) const {
    report::ExportTable table;
    // The window title heads the exported table.
    table.title = windowTitle();
    for (int c = 0; c < m_model->columnCount(); ++c)
        table.headers << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const QVariant v = m_model->value(r, c);
            // Numbers stay numbers so a spreadsheet can sum them.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
                row << QVariant(v.toDouble());
            else
                row << QVariant(m_model->cell(r, c));
        }
        table.rows << row;
    }
    // Errors from writing the file go up to the caller.
    report::exportTable(table, path);
}

void CustomerListWindow::exportList() {
    // The prompter supplies the path and calls back with it.
    m_prompter.exportList([this](const QString& path) { exportTo(path); }, this);
}

bool CustomerListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the city box or the search box moves the focus to its button, so Enter then runs it.
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only focus moves made by the user (Tab, Shift+Tab, mouse, shortcut) redirect; focus lost
        // to another window or to a popup does not.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) {
            QPushButton* target = watched == m_city     ? m_apply
                                  : watched == m_search ? m_searchButton
                                                        : nullptr;
            if (target)
                QTimer::singleShot(0, target, [target] { target->setFocus(Qt::OtherFocusReason); });
        }
    }
    // Events are never consumed; the base handler still sees every one.
    return QWidget::eventFilter(watched, event);
}

} // namespace quillerby
