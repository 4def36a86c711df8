/*
 * Builds the statistics window and fills it for the chosen period. The range bar's choices end in
 * setRange, which stores m_range and, when the program is set up, starts three long reads (top
 * products, returning and lapsed customers) in the background and passes them to load. load runs
 * the other queries on the GUI thread through m_queries, and waits for each background result
 * where it is used. Those other queries read m_range, so it must be set before reading starts.
 * Each list card's Export button goes through the prompter's path choice to exportList.
 */
#include "analytics/statisticswindow.h"

#include "analytics/monthlysaleschart.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "report/export/tableexport.h"
#include "widgets/barchart.h"
#include "widgets/gridlinedelegate.h"
#include "widgets/pie3dwidget.h"
#include "widgets/piechart.h"
#include "widgets/prompter.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace quillerby {

namespace {

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    // Example: a 9-point font becomes 9.9 points.
    f.setPointSizeF(f.pointSizeF() * 1.1);
    l->setFont(f);
    return l;
}

QFrame* card(QWidget* parent) {
    auto* f = new QFrame(parent);
    // The stylesheet selects by this object name, so the border and background apply only to the
    // card itself and not to frames placed inside it.
    f->setObjectName(QStringLiteral("DashboardCard"));
    f->setFrameShape(QFrame::StyledPanel);
    f->setStyleSheet(QStringLiteral("QFrame#DashboardCard { background: palette(base); border: 1px solid "
                                    "palette(mid); border-radius: 4px; }"));
    return f;
}

// Every column but the first wide enough for its header and typical values (`samples`: characters per
// column from the second on); the first, the customer's name, takes what is left and is elided when it is
// long, so that the figures and the mobile number are always in sight. (Sizing to the contents would
// measure every row of a list that can hold tens of thousands.)
void sizeColumns(QTreeWidget* list, const QList<int>& samples) {
    QHeaderView* header = list->header();
    QFont headerFont = header->font();
    headerFont.setBold(true); // some styles draw header texts bold
    const QFontMetrics fm(headerFont);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < list->columnCount(); ++c) {
        // A column gets the larger of its header width plus 20 pixels and its sample width plus
        // 16. Example: a sample of 3 is measured as "000". A column with no sample gets an empty
        // string, so only its header counts.
        const int text = fm.horizontalAdvance(list->headerItem()->text(c)) + 20;
        const int sample = fm.horizontalAdvance(QString(samples.value(c - 1), QLatin1Char('0'))) + 16;
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        header->resizeSection(c, qMax(text, sample));
    }
}

QString plainNumber(double v) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 15 significant digits with no thousands separator, so 1234.5 reads "1234.5" with the
    // locale's decimal point. Trailing zeros are dropped.
    return locale.toString(v, 'g', 15);
}

// The rows of "Returning Customer" and of the lapsed customers. Items that are in no list yet belong to no
// widget, so they are made on the thread that read the figures, beside the window's own work; the numbers
// also sit behind the texts for the export.
std::vector<std::unique_ptr<QTreeWidgetItem>> returningRows(const QList<CustomerFigure>& rows) {
    std::vector<std::unique_ptr<QTreeWidgetItem>> items;
    items.reserve(size_t(rows.size()));
    const QLocale locale;
    for (const CustomerFigure& c : rows) {
        auto item = std::make_unique<QTreeWidgetItem>(
            QStringList{c.name, locale.toString(c.orders), plainNumber(c.total)});
        // Column 0 gets no UserRole data, so exportList writes the name as text and these two as
        // numbers.
        item->setData(1, Qt::UserRole, c.orders);
        item->setData(2, Qt::UserRole, c.total);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.push_back(std::move(item));
    }
    return items;
}

// The query words the time since the last order "Since 50 Days"; shown in the interface's language.
QString sinceText(const QString& since) {
    static const QRegularExpression days(QStringLiteral("^Since (-?\\d+) Days$"));
    const QRegularExpressionMatch m = days.match(since);
    // Only an exact "Since N Days" is translated, keeping the captured number; for example "Since
    // 50 Days" becomes the translation with 50. Any other text is shown as it is.
    return m.hasMatch() ? QCoreApplication::translate("quillerby::StatisticsWindow", "Since %1 Days").arg(m.captured(1))
                        : since;
}

std::vector<std::unique_ptr<QTreeWidgetItem>> lapsedRows(const QList<CustomerFigure>& rows) {
    std::vector<std::unique_ptr<QTreeWidgetItem>> items;
    const QLocale locale;
    for (const CustomerFigure& c : rows) {
        auto item = std::make_unique<QTreeWidgetItem>(
            QStringList{c.name, sinceText(c.since), locale.toString(c.orders), plainNumber(c.total), c.mobile});
        // In this list the numbers sit in columns 2 and 3, after the name and the since-text.
        item->setData(2, Qt::UserRole, c.orders);
        item->setData(3, Qt::UserRole, c.total);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        items.push_back(std::move(item));
    }
    return items;
}

QTreeWidget* customerList(const char* name, const QStringList& headers, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Uniform row heights let the view skip measuring each row, which matters for long lists.
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    // The delegate is parented to the list and is deleted with it.
    list->setItemDelegate(new GridLineDelegate(list));
    return list;
}

} // namespace

StatisticsWindow::StatisticsWindow(DataModule& dm, Prompter& prompter, QString consumerSecret,
                                   QAction* salesByPayment, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_prompter(prompter), m_cs(std::move(consumerSecret)),
      m_queries(dm.local(), dm.catalogue()), m_now([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("General Static"));
    // The window deletes itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1293, 633);
    // Nothing is read before the program is set up. The long statements start before the widgets are
    // built, so that they read while the window is put together.
    std::optional<Reading> reading;
    // Without a configuration nothing is read, and the widgets keep their empty and "0" states.
    if (m_dm.configExists())
        reading = startReading();
    buildLayout(salesByPayment);
    if (reading)
        load(std::move(*reading));
}

void StatisticsWindow::buildLayout(QAction* salesByPayment) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 4);
    root->setSpacing(6);
    root->addWidget(buildRangeBar());

    // Top row: monthly sales, sales by city, top products.
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    {
        QFrame* box = card(this);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(2, 2, 2, 2);
        // Together with the stretch factors 6, 4 and 5 below, the monthly chart gets the widest
        // share of the top row.
        m_monthly = new MonthlySalesChart(box);
        m_monthly->setObjectName(QStringLiteral("DBChart1"));
        l->addWidget(m_monthly, 1);
        m_moreDetails = new QPushButton(tr("More Details"), box);
        m_moreDetails->setObjectName(QStringLiteral("Button2"));
        // Both detail buttons stay disabled until loadMonthlySales finds orders in a period.
        m_moreDetails->setEnabled(false);
        connect(m_moreDetails, &QPushButton::clicked, this, &StatisticsWindow::monthlyReportRequested);
        l->addWidget(m_moreDetails, 0, Qt::AlignRight);
        top->addWidget(box, 6);
    }
    {
        QFrame* box = card(this);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(2, 2, 2, 2);
        m_cities = new Pie3DWidget(tr("Sales By Cities"), box);
        m_cities->setObjectName(QStringLiteral("DBChart2"));
        // The slice values are written as the program's formatted amounts.
        m_cities->setValueFormatter([this](double v) { return m_dm.formatAmount(v); });
        l->addWidget(m_cities);
        top->addWidget(box, 4);
    }
    {
        QFrame* box = card(this);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(2, 2, 2, 2);
        m_products = new BarChart(Qt::Horizontal, box);
        m_products->setObjectName(QStringLiteral("DBChart3"));
        m_products->setTitle(tr("Top Products"));
        m_products->setLegendVisible(false);
        m_products->setValueLabelsVisible(true);
        m_products->setWholeNumbers(true);
        // Every item has its bar; the chart grows with them and scrolls.
        m_productsScroll = new QScrollArea(box);
        m_productsScroll->setWidget(m_products);
        // The chart follows the viewport's width; the minimum height from fillTopProducts makes it
        // scroll vertically instead.
        m_productsScroll->setWidgetResizable(true);
        // On the card's ground, as the other charts (the scroll area fills its widget with the window's).
        m_products->setAutoFillBackground(false);
        m_productsScroll->viewport()->setAutoFillBackground(false);
        m_productsScroll->setFrameShape(QFrame::NoFrame);
        m_productsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->addWidget(m_productsScroll, 1);
        m_moreDetail = new QPushButton(tr("More Detail"), box);
        m_moreDetail->setObjectName(QStringLiteral("Button4"));
        m_moreDetail->setEnabled(false);
        connect(m_moreDetail, &QPushButton::clicked, this, &StatisticsWindow::bestSellingReportRequested);
        l->addWidget(m_moreDetail, 0, Qt::AlignLeft);
        top->addWidget(box, 5);
    }
    root->addLayout(top, 11);

    // Second row: order summary with payment methods, returning customers, lapsed customers, top devices.
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    {
        QFrame* box = card(this);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(6, 4, 6, 4);
        l->setSpacing(2);
        l->addWidget(heading(tr("Orders Summary"), box));
        auto* summary = new QFrame(box);
        summary->setObjectName(QStringLiteral("Panel1"));
        summary->setFrameShape(QFrame::Box);
        summary->setStyleSheet(QStringLiteral("QFrame#Panel1 { border: 1px solid palette(mid); }"));
        auto* grid = new QGridLayout(summary);
        grid->setContentsMargins(8, 4, 8, 4);
        grid->setVerticalSpacing(0);
        // Each status takes two grid rows: caption and count on row*2, and the total spanning both
        // columns on row*2+1. Status 1 therefore uses rows 2 and 3.
        const auto line = [&](int row, const QString& caption, const char* countName, const char* totalName,
                              QLabel*& count, QLabel*& total, const QColor& colour) {
            auto* c = new QLabel(caption, summary);
            QFont bold = c->font();
            bold.setBold(true);
            c->setFont(bold);
            grid->addWidget(c, row * 2, 0);
            count = new QLabel(QStringLiteral("0"), summary);
            count->setObjectName(QLatin1String(countName));
            count->setFont(bold);
            count->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
            grid->addWidget(count, row * 2, 1);
            total = new QLabel(QStringLiteral("0"), summary);
            total->setObjectName(QLatin1String(totalName));
            total->setAlignment(Qt::AlignCenter);
            // The total is drawn in a darker shade of the same colour as the count.
            total->setStyleSheet(QStringLiteral("color: %1").arg(colour.darker(120).name()));
            grid->addWidget(total, row * 2 + 1, 0, 1, 2);
        };
        line(0, tr("Completed Orders:"), "CompletedCount", "CompletedTotal", m_completedCount,
             m_completedTotal, QColor(0x2e, 0x7d, 0x32));
        line(1, tr("Cancelled Orders:"), "CancelledCount", "CancelledTotal", m_cancelledCount,
             m_cancelledTotal, QColor(0x8d, 0x6e, 0x00));
        line(2, tr("Failed Orders:"), "FailedCount", "FailedTotal", m_failedCount, m_failedTotal,
             QColor(0xc6, 0x28, 0x28));
        grid->setColumnStretch(1, 1);
        l->addWidget(summary);
        // Only the legend shows: each line carries its method's colour and its number of orders.
        m_payments = new PieChart(tr("Payment Method"), box);
        m_payments->setObjectName(QStringLiteral("DBChart5"));
        m_payments->setPieVisible(false);
        m_payments->setValuesShown(true);
        // Payment values are order counts, so they are rounded to whole numbers in the locale's
        // format.
        m_payments->setValueFormatter([](double v) { return QLocale().toString(qRound64(v)); });
        m_payments->setMinimumHeight(90);
        l->addWidget(m_payments, 1);
        auto* payment = new QToolButton(box);
        payment->setObjectName(QStringLiteral("PaymentMethodButton"));
        payment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Without an action the button is only a disabled placeholder with the same caption.
        if (salesByPayment)
            payment->setDefaultAction(salesByPayment);
        else {
            payment->setText(tr("Sales By Payment Method"));
            payment->setEnabled(false);
        }
        l->addWidget(payment, 0, Qt::AlignRight);
        second->addWidget(box, 3);
    }
    const auto listCard = [this](QWidget* header, QTreeWidget* list) {
        QFrame* box = card(this);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(6, 4, 6, 6);
        l->setSpacing(4);
        auto* bar = new QHBoxLayout;
        bar->addWidget(header, 1);
        auto* exportButton = new QToolButton(box);
        // For example "ListView1Export", so each export button is named after its list.
        exportButton->setObjectName(list->objectName() + QStringLiteral("Export"));
        exportButton->setText(tr("Export"));
        exportButton->setToolTip(tr("Save this list as a CSV or Excel file"));
        // The list pointer is captured, so the one slot serves both lists.
        connect(exportButton, &QToolButton::clicked, this, [this, list] { chooseExport(list); });
        bar->addWidget(exportButton, 0, Qt::AlignTop);
        l->addLayout(bar);
        // The list is moved from the window into its card before it is laid out.
        list->setParent(box);
        l->addWidget(list, 1);
        return box;
    };
    m_returning = customerList("ListView1", {tr("Customer Name"), tr("Orders No"), tr("Total")}, this);
    sizeColumns(m_returning, {3, 10});
    second->addWidget(listCard(heading(tr("Returning Customer"), this), m_returning), 5);
    m_lapsed = customerList(
        "ListView2",
        {tr("Customer Name"), tr(" Last Date Purchased"), tr("Orders No"), tr("Total"), tr("Mobile")}, this);
    sizeColumns(m_lapsed, {12, 3, 9, 14});
    auto* notice =
        new QLabel(tr("Please consider that the following valuable customers  have not purchased from your") +
                       QLatin1Char(' ') + tr(" store for more than 45 Days.").trimmed(),
                   this);
    notice->setObjectName(QStringLiteral("Label8"));
    notice->setWordWrap(true); // so that the list beneath is as wide as its columns need, not as the notice
    notice->setStyleSheet(QStringLiteral("color: #9a3412; font-weight: bold"));
    second->addWidget(listCard(notice, m_lapsed), 9);
    {
        QFrame* box = card(this);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(2, 2, 2, 2);
        m_devices = new Pie3DWidget(tr("Top Device"), box);
        m_devices->setObjectName(QStringLiteral("DBChart4"));
        l->addWidget(m_devices);
        second->addWidget(box, 3);
    }
    root->addLayout(second, 10);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar's range is 0 to 2800 and starts empty with no text.
    m_progress->setRange(0, 2800);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(14);
    root->addWidget(m_progress);
}

QWidget* StatisticsWindow::buildRangeBar() {
    auto* bar = new QWidget(this);
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(tr("Period:"), bar));
    m_period = new QComboBox(bar);
    m_period->setObjectName(QStringLiteral("PeriodBox"));
    m_period->addItem(tr("All"), int(DateRange::Preset::All));
    m_period->addItem(tr("Last 30 days"), int(DateRange::Preset::Last30Days));
    m_period->addItem(tr("This year"), int(DateRange::Preset::ThisYear));
    m_period->addItem(tr("Last year"), int(DateRange::Preset::LastYear));
    m_period->addItem(tr("Custom range"), int(DateRange::Preset::Custom));
    l->addWidget(m_period);
    l->addSpacing(8);
    l->addWidget(new QLabel(tr("From:"), bar));
    m_from = new QDateEdit(bar);
    m_from->setObjectName(QStringLiteral("FromDate"));
    m_from->setCalendarPopup(true);
    m_from->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    l->addWidget(m_from);
    l->addWidget(new QLabel(tr("To:"), bar));
    m_to = new QDateEdit(bar);
    m_to->setObjectName(QStringLiteral("ToDate"));
    m_to->setCalendarPopup(true);
    m_to->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    l->addWidget(m_to);
    l->addStretch(1);
    const QDate today = QDate::currentDate();
    // The From and To dates start on the last 30 days, counting today (today minus 29 up to
    // today); they stay disabled until Custom range is chosen.
    m_from->setDate(today.addDays(-29));
    m_to->setDate(today);
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    // activated fires only on the user's choice, so setting the combo from code does not start a
    // read.
    connect(m_period, &QComboBox::activated, this, &StatisticsWindow::periodChosen);
    connect(m_from, &QDateEdit::editingFinished, this, &StatisticsWindow::periodChosen);
    connect(m_to, &QDateEdit::editingFinished, this, &StatisticsWindow::periodChosen);
    return bar;
}

void StatisticsWindow::periodChosen() {
    const auto preset = DateRange::Preset(m_period->currentData().toInt());
    const bool custom = preset == DateRange::Preset::Custom;
    m_from->setEnabled(custom);
    m_to->setEnabled(custom);
    DateRange r;
    if (custom) {
        QDate first = m_from->date(), last = m_to->date();
        if (last < first)
            std::swap(first, last);
        r = DateRange::days(first, last);
    } else {
        r = DateRange::preset(preset, m_now());
        if (!r.all) {
            m_from->setDate(r.from.date());
            // The To box gets the day before r.to. For example, a range ending at midnight on 1
            // January shows 31 December.
            m_to->setDate(r.to.date().addDays(-1));
        }
    }
    setRange(r);
}

void StatisticsWindow::setRange(const DateRange& range) {
    m_range = range;
    // The range is stored even without a configuration, so a later read uses it.
    if (m_dm.configExists())
        load(startReading());
}

StatisticsWindow::Reading StatisticsWindow::startReading() const {
    // The range is copied into each task, so background work never reads m_range while the user
    // changes it.
    const DateRange range = m_range;
    Reading r;
    r.products = StatisticsQueries::inBackground(
        m_dm, [range](const StatisticsQueries& q) { return q.topProducts(range); });
    r.returning = StatisticsQueries::inBackground(
        m_dm, [range](const StatisticsQueries& q) { return returningRows(q.returningCustomers(range)); });
    r.lapsed = StatisticsQueries::inBackground(
        m_dm, [range](const StatisticsQueries& q) { return lapsedRows(q.lapsedCustomers(range)); });
    return r;
}

void StatisticsWindow::load(Reading reading) {
    try {
        // The steps run in order, and an Error in one skips the rest, leaving those widgets as
        // they were. The message names only the first failure.
        loadMonthlySales();
        fillCharts(reading.products);
        fillList(m_returning, reading.returning);
        fillList(m_lapsed, reading.lapsed);
        refreshStatusFigures();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void StatisticsWindow::loadMonthlySales() {
    const int orders = m_queries.orderCount(m_range);
    // An empty period skips the monthly statement and clears the chart with an empty MonthlySales.
    if (orders > 0) {
        m_hasOrders = true;
        enableDetailButtons();
    }
    m_monthly->setSales(orders > 0 ? m_queries.monthlySales(m_range) : MonthlySales{});
}

void StatisticsWindow::refreshMonthlySales() {
    try {
        loadMonthlySales();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void StatisticsWindow::enableDetailButtons() {
    m_moreDetails->setEnabled(true);
    m_moreDetail->setEnabled(true);
}

void StatisticsWindow::refreshLists() {
    try {
        // These are read anew, but the monthly chart and the order summary are not refreshed here.
        Reading reading = startReading();
        fillList(m_returning, reading.returning);
        fillCharts(reading.products);
        fillList(m_lapsed, reading.lapsed);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

// Cities, products, devices, payment methods: a failure leaves the charts after it as they were.
void StatisticsWindow::fillCharts(std::future<QList<TopProduct>>& products) {
    QList<Pie3DWidget::Slice> cities;
    for (const LabelValue& v : m_queries.salesByCity(m_range))
        cities.append({v.label, v.value});
    m_cities->setSlices(cities);
    // get() waits for the background statement, and rethrows an exception it stored, between the
    // cities and the devices.
    fillTopProducts(products.get());
    QList<Pie3DWidget::Slice> devices;
    for (const LabelValue& v : m_queries.topDevices(m_range))
        devices.append({v.label, v.value});
    m_devices->setSlices(devices);
    fillPayments(m_queries.paymentMethods(m_range));
}

void StatisticsWindow::fillTopProducts(const QList<TopProduct>& rows) {
    // Long names are shortened, so that the names leave the bars their room. A name met again (the same
    // product under another SKU, or two long names alike) carries its SKU.
    const auto shortened = [](const QString& text, int room) {
        // Example: a 30-character name with room 24 becomes its first 22 characters and an
        // ellipsis, 23 characters in all.
        return text.size() > room ? text.left(room - 2) + QChar(0x2026) : text;
    };
    QStringList labels;
    QSet<QString> used;
    BarChart::Set quantities{tr("QTY"), QColor(0x3b, 0x7d, 0xd8), {}};
    for (const TopProduct& row : rows) {
        QString label = shortened(row.item, 24);
        if (used.contains(label) && !row.sku.isEmpty())
            label = shortened(row.item, qMax(8, 24 - int(row.sku.size()) - 3)) + QStringLiteral(" (") +
                    row.sku + QLatin1Char(')');
        used.insert(label);
        labels << label;
        quantities.values << row.qty;
    }
    // Bars run from the top, largest first.
    m_products->setData(labels, {quantities});
    // Each bar takes 20 pixels plus 70 for the title and axes: 10 products give 270. Two products
    // would give 110 and are raised to 120.
    m_products->setMinimumHeight(qMax(120, int(rows.size()) * 20 + 70));
}

void StatisticsWindow::fillPayments(const QList<LabelValue>& rows) {
    QList<PieChart::Slice> slices;
    for (const LabelValue& row : rows)
        slices.append({row.label.isEmpty() ? tr("(none)") : row.label, row.value, {}});
    m_payments->setSlices(slices);
}

void StatisticsWindow::fillList(QTreeWidget* list, std::future<ListRows>& rows) {
    // The list is emptied before waiting, so a failing read leaves it empty.
    list->clear();
    ListRows made = rows.get();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(made.size()));
    for (auto& item : made)
        items << item.release();
    // The released items are owned by the list from here on.
    list->addTopLevelItems(items);
}

void StatisticsWindow::refreshStatusFigures() {
    try {
        const QList<StatusFigure> rows = m_queries.statusSummary(m_range);
        // Both statements run before any label changes, so a failure leaves the previous figures
        // in place.
        const QString currency = m_queries.currency(m_cs);
        // A period without orders of a status shows "0" again.
        for (QLabel* l : {m_completedCount, m_completedTotal, m_cancelledCount, m_cancelledTotal,
                          m_failedCount, m_failedTotal})
            l->setText(QStringLiteral("0"));
        for (const StatusFigure& s : rows) {
            QLabel* count = nullptr;
            QLabel* total = nullptr;
            if (s.status == QLatin1String("completed")) {
                count = m_completedCount;
                total = m_completedTotal;
            } else if (s.status == QLatin1String("cancelled")) {
                count = m_cancelledCount;
                total = m_cancelledTotal;
            } else if (s.status == QLatin1String("failed")) {
                count = m_failedCount;
                total = m_failedTotal;
            } else {
                // Statuses other than these three are not shown.
                continue;
            }
            count->setText(QString::number(s.orders));
            // The total is the formatted amount followed by the currency from the query.
            total->setText(m_dm.formatAmount(s.total) + QLatin1Char(' ') + currency);
        }
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void StatisticsWindow::exportList(QTreeWidget* list, const QString& path) const {
    report::ExportTable table;
    table.title = list == m_lapsed ? tr("Lapsed customers") : tr("Returning customers");
    for (int c = 0; c < list->columnCount(); ++c)
        table.headers << list->headerItem()->text(c).trimmed();
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        QVariantList row;
        for (int c = 0; c < list->columnCount(); ++c) {
            const QVariant number = item->data(c, Qt::UserRole);
            // Cells with UserRole data are written as numbers and the rest as their text, so
            // figures stay numeric in a spreadsheet.
            row << (number.isValid() ? QVariant(number.toDouble()) : QVariant(item->text(c)));
        }
        table.rows << row;
    }
    report::exportTable(table, path);
}

void StatisticsWindow::chooseExport(QTreeWidget* list) {
    // The prompter asks for the file and calls back with its path; the list pointer is captured
    // for that call.
    m_prompter.exportList([this, list](const QString& path) { exportList(list, path); }, this);
}

} // namespace quillerby
