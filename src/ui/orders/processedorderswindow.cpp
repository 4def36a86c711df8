/*
 * Shows processed orders as a checkable table (OrderListModel in a QTableView), a bar of actions,
 * and a bottom strip with the order count, the total and four pie charts. setOrders fills the
 * table, column widths, summary and charts from a WorkingOrders snapshot. The long actions (bulk
 * status change, accounting update, printing) run between beginOperation and endOperation: these
 * take the OperationGate, show the busy indicator and the running strip, and process events as
 * they go. A close asked for meanwhile is held in m_closeWhenIdle until endOperation. Invoices are
 * built from m_report, which loadTemplate replaces only when a template loads; closing saves
 * column widths once and emits closed().
 */
#include "db/databaselock.h"
#include "orders/processedorderswindow.h"

#include "accounting/accountingposting.h"
#include "app/interfacelanguage.h"
#include "common/amounts.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "orders/columndialog.h"
#include "orders/orderlistmodel.h"
#include "orders/statusactions.h"
#include "report/export/tableexport.h"
#include "report/invoice/invoicereport.h"
#include "report/print/reportprinter.h"
#include "report/render/renderer.h"
#include "reports/designerwindow.h"
#include "reports/previewwindow.h"
#include "widgets/busyindicator.h"
#include "widgets/links.h"
#include "widgets/operationgate.h"
#include "widgets/piechart.h"
#include "widgets/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyleOption>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace quillerby {

namespace {

// Marked for translation only and translated where the charts are built; index i names the chart
// that shows kCharts[i].
const char* const kChartTitles[] = {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Sales By Cities"),
                                    QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Top Products:"),
                                    QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Top Devices:"),
                                    QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Payment Method")};
// The data set each pie shows, in the same order as kChartTitles; buildBottom and refreshCharts
// both index these 0 to 3.
const WorkingChart kCharts[] = {WorkingChart::SalesByCity, WorkingChart::TopProducts,
                                WorkingChart::TopDevices, WorkingChart::PaymentMethods};

// Column captions start at the left and, where the column is narrower than the caption, end in "…" as the
// cells do (the theme's header style neither elides nor respects the header's elide mode).
class ElidingHeader : public QHeaderView {
public:
    explicit ElidingHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // Fills the option as the base header does, then replaces its text with a copy elided to the
    // width of this section's label area.
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // The copy sits at the origin with the section's own size, so subElementRect gives this
        // section's label width whatever the scroll position.
        QStyleOptionHeader measure(*option);
        measure.rect = QRect(0, 0, sectionSize(logicalIndex), height());
        const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &measure, this).width();
        QFont bold = font(); // the theme draws captions bold
        bold.setBold(true);
        // A negative room for a very narrow section is clamped to 0 before eliding.
        option->text = QFontMetrics(bold).elidedText(option->text, Qt::ElideRight, qMax(0, room));
    }
};

// Every bar button gets its object name here and keeps its size hint; the caller places it in the
// layout.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Captions are never cut: the bar asks for the room its buttons need.
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

} // namespace

// m_report starts as the built-in receipt and is used until a template loads. The window owns an
// OperationGate until setOperationGate swaps in a shared one.
ProcessedOrdersWindow::ProcessedOrdersWindow(DataModule& dm, Prompter& prompter, ShopAccess shop,
                                             QWidget* parent)
    : QWidget(parent), m_dm(dm), m_prompter(prompter), m_shop(std::move(shop)),
      m_report(report::builtInReceipt()) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("Processed Order"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1245, 750);

    m_model = new OrderListModel(this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    // The eliding header replaces the default one before the model is set, so every caption goes
    // through it.
    m_list->setHorizontalHeader(new ElidingHeader(m_list));
    m_list->setModel(m_model);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited from the view; their text changes only through the model's setCell
    // and setRows.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->setAlternatingRowColors(true);
    m_list->verticalHeader()->hide();
    // Rows take their height from the font (descenders and underscores stay clear of the grid).
    m_list->verticalHeader()->setDefaultSectionSize(qMax(22, QFontMetrics(m_list->font()).height() + 8));
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setMinimumSectionSize(8);
    // Captions start at the left and are shortened with "…" where the column is narrower, as the cells.
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // These design widths hold until setOrders applies saved widths.
    for (int i = 0; i < kOrderColumnCount; ++i)
        m_list->setColumnWidth(i, kOrderColumns[i].designWidth);
    // "Veiw" is usable once a row is highlighted, by the mouse, the keyboard or "Select All".
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The button is only ever enabled here; clearing the selection leaves it enabled, and
        // viewInvoice checks the selection itself. m_view is created later by buildBar, which is
        // fine because this only runs on later selection changes.
        if (m_list->selectionModel()->hasSelection())
            m_view->setEnabled(true);
    });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_list);
    splitter->addWidget(buildBottom());
    // Extra height goes 3 parts to the list and 2 to the bottom, and neither side can be dragged
    // to nothing.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    root->addWidget(buildBar());
    // While an operation runs, a strip under the bar says what it is (the bar has no room to spare).
    m_running = new QLabel(this);
    m_running->setObjectName(QStringLiteral("LabelRunning"));
    m_running->setStyleSheet(
        QStringLiteral("QLabel#LabelRunning { background: #dff4f7; color: #0b5f69; "
                       "border: 1px solid #8fdde5; border-radius: 3px; padding: 3px 8px; "
                       "font-weight: bold; }"));
    // Hidden until setRunningText receives non-empty text.
    m_running->hide();
    root->addWidget(m_running);
    root->addWidget(splitter, 1);

    // The gate's busy signal drives gateChanged, so the operation buttons follow it, including
    // while another window holds a shared gate.
    m_gate = new OperationGate(this);
    connect(m_gate, &OperationGate::busyChanged, this, &ProcessedOrdersWindow::gateChanged);
}

// Swaps in a gate that other windows share. Only the old gate's connections to this window are
// dropped, and the buttons are set at once to the new gate's current state.
void ProcessedOrdersWindow::setOperationGate(OperationGate& gate) {
    // Giving the same gate again returns early, so busyChanged is never connected twice.
    if (m_gate == &gate)
        return;
    disconnect(m_gate, nullptr, this, nullptr);
    m_gate = &gate;
    connect(m_gate, &OperationGate::busyChanged, this, &ProcessedOrdersWindow::gateChanged);
    gateChanged(m_gate->busy());
}

void ProcessedOrdersWindow::gateChanged(bool busy) {
    // Only the four buttons that start gated work are disabled while busy; Help, columns, Veiw,
    // designer and export stay usable.
    for (QPushButton* b : {m_apply, m_refresh, m_printAll, m_accounting})
        b->setEnabled(!busy);
}

bool ProcessedOrdersWindow::beginOperation(const QString& text) {
    // A second click while an operation runs (its events are processed as it goes) starts nothing.
    if (!m_gate->tryBegin())
        return false;
    // m_operating makes closeEvent defer a close until endOperation.
    m_operating = true;
    setRunningText(text);
    m_busy->show();
    m_busy->start();
    // Events are processed once so the strip and indicator paint before the caller's synchronous
    // work starts. Each true return must be paired with endOperation; callers do that with a scope
    // guard.
    QCoreApplication::processEvents();
    return true;
}

void ProcessedOrdersWindow::setRunningText(const QString& text) {
    m_running->setText(text);
    m_running->setVisible(!text.isEmpty());
}

QString ProcessedOrdersWindow::runningText() const {
    // isVisibleTo(this) reports the strip even while the window itself is hidden, so the text is
    // empty exactly when no operation has set one.
    return m_running->isVisibleTo(this) ? m_running->text() : QString();
}

// Undoes beginOperation in reverse: indicator, strip, m_operating, then the gate, so the deferred
// close below sees the window idle.
void ProcessedOrdersWindow::endOperation() {
    m_busy->stop();
    m_busy->hide();
    setRunningText(QString());
    m_operating = false;
    m_gate->end();
    // Closing was asked for while the operation ran: it happens now, after the operation's own messages.
    if (m_closeWhenIdle)
        QTimer::singleShot(0, this, [this] {
            // Cleared first so a later operation does not close the window again. By now
            // m_operating is false, so closeEvent lets the close through.
            m_closeWhenIdle = false;
            QWidget* frame =
                parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
            frame->close();
        });
}

// Called from the constructor after m_model exists, since Select All connects to it.
QWidget* ProcessedOrdersWindow::buildBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    m_selectAll = new QCheckBox(tr("Select All"), bar);
    m_selectAll->setObjectName(QStringLiteral("CheckBox1"));
    // Select All checks or unchecks every row in the model; uncheckSelectAll blocks this when only
    // the box should change.
    connect(m_selectAll, &QCheckBox::toggled, m_model, &OrderListModel::setAllChecked);
    connect(m_selectAll, &QCheckBox::toggled, this, [this](bool checked) {
        // Checking with rows present enables Veiw; unchecking leaves it as it was.
        if (checked && m_model->rowCount() > 0)
            m_view->setEnabled(true);
    });

    m_actions = new QComboBox(bar);
    m_actions->setObjectName(QStringLiteral("ComboBoxEx1"));
    // The item order matters: applyBulkAction turns the current index 0 to 3 into a StatusAction.
    m_actions->addItems({tr("Move to Trash"), tr("Change status to on-hold"),
                         tr("Change status to completed"), tr("Change status to cancelled")});
    m_actions->setPlaceholderText(tr("Bulk Actions"));
    // Index -1 shows the placeholder, and applyBulkAction reads -1 as no action chosen.
    m_actions->setCurrentIndex(-1);
    m_actions->setMinimumWidth(210);

    m_busy = new BusyIndicator(bar);
    m_busy->setObjectName(QStringLiteral("Image1"));
    m_busy->hide();

    m_apply = button(bar, "Button1", tr("Apply"));
    connect(m_apply, &QPushButton::clicked, this, &ProcessedOrdersWindow::applyBulkAction);
    auto* help = button(bar, "Button8", QString());
    help->setIcon(QIcon(QStringLiteral(":/icons/documentation.svg")));
    help->setToolTip(tr("Help"));
    // No fixed width: the theme's minimum width of buttons is larger, and the two together placed the button
    // over its neighbour when the bar runs right to left.
    connect(help, &QPushButton::clicked, this,
            [this] { m_prompter.openUrl(guideUrl(QStringLiteral("/guide#processing-orders"))); });
    auto* columns = button(bar, "Button6", tr("Show/ Hide Column"));
    connect(columns, &QPushButton::clicked, this, &ProcessedOrdersWindow::showColumnDialog);
    m_view = button(bar, "Button2", tr("Veiw"));
    m_view->setEnabled(false);
    connect(m_view, &QPushButton::clicked, this, &ProcessedOrdersWindow::viewInvoice);
    m_refresh = button(bar, "Button4", tr("Refresh"));
    connect(m_refresh, &QPushButton::clicked, this, &ProcessedOrdersWindow::refreshRequested);
    m_printAll = button(bar, "Button3", tr("Print All"));
    connect(m_printAll, &QPushButton::clicked, this, &ProcessedOrdersWindow::printAllInvoices);
    auto* designer = button(bar, "Button7", tr("Report Designer "));
    connect(designer, &QPushButton::clicked, this, &ProcessedOrdersWindow::openDesigner);
    m_accounting = button(bar, "Button5", tr("Update Accounting System"));
    // Shown only when the data module reports the accounting integration.
    m_accounting->setVisible(m_dm.isIntegratedWithAlameen());
    connect(m_accounting, &QPushButton::clicked, this, &ProcessedOrdersWindow::updateAccountingSystem);
    auto* exportButton = button(bar, "ButtonExport", tr("Export"));
    connect(exportButton, &QPushButton::clicked, this, &ProcessedOrdersWindow::exportList);

    // The bar's left-to-right order; the stretch after them keeps the buttons packed at the start
    // of the row.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_selectAll, m_actions, m_busy, m_apply, help, columns, m_view,
                                         m_refresh, m_printAll, designer, m_accounting, exportButton})
        row->addWidget(w);
    row->addStretch();
    return bar;
}

QWidget* ProcessedOrdersWindow::buildBottom() {
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);

    auto* summary = new QWidget(bottom);
    summary->setObjectName(QStringLiteral("PanelSummary"));
    summary->setMinimumWidth(190);
    auto* col = new QVBoxLayout(summary);
    auto* now = new QLabel(tr("Right now"), summary);
    now->setObjectName(QStringLiteral("LabelRightNow"));
    QFont big = now->font();
    // Sizes are relative to the label's font. Example: a 9 point font gives 17 for "Right now", 27
    // bold for the count and 12 bold for the total.
    big.setPointSize(big.pointSize() + 8);
    now->setFont(big);
    m_count = new QLabel(QStringLiteral("0"), summary);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    QFont bold = big;
    bold.setPointSize(big.pointSize() + 10);
    bold.setBold(true);
    m_count->setFont(bold);
    auto* sales = new QLabel(tr("Total Sales:  "), summary);
    sales->setObjectName(QStringLiteral("LabelTotalSales"));
    m_total = new QLabel(QStringLiteral("0"), summary);
    m_total->setObjectName(QStringLiteral("LabelTotal"));
    QFont totalFont = m_total->font();
    totalFont.setPointSize(totalFont.pointSize() + 3);
    totalFont.setBold(true);
    m_total->setFont(totalFont);
    col->addStretch();
    col->addWidget(now, 0, Qt::AlignHCenter);
    col->addWidget(m_count, 0, Qt::AlignHCenter);
    col->addSpacing(8);
    col->addWidget(sales, 0, Qt::AlignHCenter);
    col->addWidget(m_total, 0, Qt::AlignHCenter);
    col->addStretch();
    row->addWidget(summary);

    // Four cards, one per kChartTitles/kCharts entry; m_charts collects them in that order.
    for (int i = 0; i < 4; ++i) {
        // Each pie on a card of its own, as on the dashboard.
        auto* card = new QFrame(bottom);
        card->setObjectName(QStringLiteral("ChartCard"));
        card->setStyleSheet(QStringLiteral("QFrame#ChartCard { background: palette(base); border: 1px solid "
                                           "palette(mid); border-radius: 4px; }"));
        auto* l = new QVBoxLayout(card);
        l->setContentsMargins(2, 2, 2, 2);
        // The first chart has a title; the others name their legend.
        auto* chart =
            new PieChart(QCoreApplication::translate("ProcessedOrdersWindow", kChartTitles[i]), card);
        chart->setObjectName(QStringLiteral("Chart%1").arg(i + 1));
        chart->setFont(QFont(font().family(), 8));
        chart->setMinimumSize(220, 170);
        l->addWidget(chart);
        m_charts << chart;
        row->addWidget(card, 1);
    }
    // Sized to four so refreshCharts can assign each chart's slices by index.
    m_slices = QList<QList<ChartSlice>>(4);
    return bottom;
}

// setRows comes first and clears every row mark. Widths apply only for as many as the snapshot
// has, up to the column count; a width of 0 hides its column.
void ProcessedOrdersWindow::setOrders(const WorkingOrders& orders) {
    m_model->setRows(orders.rows);
    // Example: with 10 saved widths only columns 0 to 9 change, and the rest keep their current
    // widths.
    for (int i = 0; i < kOrderColumnCount && i < orders.columnWidths.size(); ++i)
        setColumnWidth(i, orders.columnWidths[i]);
    setSummary(orders.summary);
    refreshCharts();
}

void ProcessedOrdersWindow::setSummary(const WorkingSummary& summary) {
    // The count always follows the summary, 0 included.
    m_count->setText(QString::number(summary.orders));
    // Without a first order or its currency the total keeps what it showed.
    if (summary.orders > 0 && !summary.currency.isEmpty())
        m_total->setText(m_dm.formatAmount(summary.total) + QLatin1Char(' ') + summary.currency);
}

// Each chart is read from the working tables in turn. An error shows a message and stops, so
// charts after the failing one keep their old slices; an error on the third leaves charts one and
// two updated.
void ProcessedOrdersWindow::refreshCharts() {
    for (int i = 0; i < 4; ++i) {
        QList<ChartSlice> slices;
        try {
            slices = WorkingTables(m_dm).chart(kCharts[i]);
        } catch (const Error& e) {
            m_prompter.error(e.message(), this);
            return;
        }
        m_slices[i] = slices;
        QList<PieChart::Slice> shown;
        for (const ChartSlice& s : slices)
            shown.append({s.label.isEmpty() ? tr("(none)") : s.label, s.value, {}});
        m_charts[i]->setSlices(shown);
    }
}

void ProcessedOrdersWindow::applyBulkAction() {
    const QString actionText = m_actions->currentText();
    // The operation begins before any check, and the scope guard ends it on every return, prompts
    // included. With no action chosen the running text is empty, so the strip stays hidden.
    if (!beginOperation(m_actions->currentIndex() < 0 ? QString() : tr("Applying \"%1\"").arg(actionText)))
        return;
    const auto done = qScopeGuard([this] { endOperation(); });
    if (m_actions->currentIndex() < 0) {
        m_prompter.information(tr("At first please choose an action from the drop down list to execute it"),
                               this);
        return;
    }
    // The current combo index is cast straight to StatusAction, following the order of the items
    // added in buildBar.
    const auto action = StatusAction(m_actions->currentIndex());
    const QList<int> rows = m_model->checkedRows();
    if (rows.isEmpty()) {
        m_prompter.information(tr("No order has been selected from the orders list"), this);
        return;
    }
    QStringList ids;
    // ids[i] is the order number of rows[i]; the callbacks below use that pairing. A Failed mark
    // is cleared before the retry, while Changed marks stay.
    for (int row : rows) {
        ids << m_model->cell(row, CellOrderNo);
        if (m_model->rowMark(row) == OrderListModel::RowMark::Failed)
            m_model->markRow(row, OrderListModel::RowMark::None, QString());
    }
    // A changed row shows its new status, tinted, and is unchecked; the one the shop refused stays checked
    // and says why.
    int sent = 0;
    try {
        // The first callback reports order i as done with its new status, and the second updates
        // the progress strip. sent counts the orders done so far. Example: rows [2, 5, 7] with
        // orders 0 and 1 done gives sent 2, so an error then marks row 7 as Failed.
        applyStatusAction(
            m_shop, action, ids,
            [&](int i, const QString& status) {
                m_model->setCell(rows[i], CellStatus, status);
                m_model->markRow(rows[i], OrderListModel::RowMark::Changed,
                                 status == QLatin1String("deleted")
                                     ? tr("Moved to the trash on the shop")
                                     : tr("Status changed to \"%1\" on the shop").arg(status));
                m_model->setChecked(rows[i], false);
                sent = i + 1;
            },
            [&] {
                setRunningText(
                    tr("Applying \"%1\": order %2 of %3").arg(actionText).arg(sent + 1).arg(rows.size()));
                QCoreApplication::processEvents();
            });
    } catch (const Error& e) {
        // When sent equals the count, the error came after every order was changed, and no row is
        // marked.
        if (sent < rows.size())
            m_model->markRow(rows[sent], OrderListModel::RowMark::Failed,
                             tr("Not changed on the shop: %1").arg(e.message()));
        // Also on error, because rows changed before the failure were unchecked.
        uncheckSelectAll();
        m_prompter.error(e.message(), this);
        return;
    }
    uncheckSelectAll();
    try {
        WorkingTables tables(m_dm);
        // Walking backwards keeps the indexes of rows not yet visited valid as removeRowAt shifts
        // the rows below. Each removed order leaves both the working tables and the model, and the
        // summary is then read back from the tables.
        for (int row = m_model->rowCount() - 1; row >= 0; --row) {
            if (!leavesTheList(m_model->cell(row, CellStatus)))
                continue;
            tables.removeOrder(m_model->cell(row, CellOrderNo));
            m_model->removeRowAt(row);
        }
        setSummary(tables.summary());
        refreshCharts();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
        return;
    }
    m_prompter.information(tr("Done"), this);
}

// Applies when fewer rows are checked than exist, or when no rows exist.
void ProcessedOrdersWindow::uncheckSelectAll() {
    // Rows were unchecked: "Select All" no longer says every row is checked (without unchecking the rest).
    if (m_model->checkedRows().size() < m_model->rowCount() || m_model->rowCount() == 0) {
        // Blocking signals stops toggled from reaching setAllChecked(false), which would uncheck
        // the rows still checked.
        const QSignalBlocker block(m_selectAll);
        m_selectAll->setChecked(false);
    }
}

void ProcessedOrdersWindow::updateAccountingSystem() {
    if (!beginOperation(tr("Updating the accounting system")))
        return;
    const auto done = qScopeGuard([this] { endOperation(); });
    try {
        AccountingPosting posting(m_dm);
        // Between posting steps, events are processed except user input, so the window repaints
        // but clicks wait.
        posting.setIdle([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        const QString noSku = posting.storeSkuWarning();
        if (!noSku.isEmpty())
            m_prompter.warning(noSku, this);
        if (const auto problem = posting.materialProblem()) {
            m_prompter.warning(*problem, this);
            return;
        }
        QStringList ids;
        for (int row : m_model->checkedRows())
            ids << m_model->cell(row, CellOrderNo);
        const QList<PostedOrder> posted =
            posting.post(ids, [](const PostedOrder&) { QCoreApplication::processEvents(); });
        if (ids.isEmpty())
            m_prompter.warning(AccountingPosting::noneSelectedText(), this);
        else
            m_prompter.information(AccountingPosting::closingText(posted), this);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void ProcessedOrdersWindow::setDefaultReportSource(std::function<QString()> source) {
    m_defaultReport = std::move(source);
    // The source is called once now to load its template, and viewInvoice calls it again for each
    // preview.
    if (m_defaultReport)
        loadTemplate(m_defaultReport());
}

void ProcessedOrdersWindow::loadTemplate(const QString& path) {
    // An empty path keeps the current template and its notice.
    if (path.isEmpty())
        return;
    try {
        // Path and notice change only after the load succeeds; on Error m_report and m_reportPath
        // keep the last good template.
        m_report = report::Report::load(path);
        m_reportPath = path;
        m_templateNotice.clear();
    } catch (const Error& e) {
        // The template loaded before stays in use; the preview says so.
        m_templateNotice = templateNotice(path, e.message(), m_reportPath);
    }
}

QString ProcessedOrdersWindow::templateNotice(const QString& path, const QString& why,
                                              const QString& shownInstead) {
    // Right to left, each file name keeps its own order ("/tmp/x.fr3", not "tmp/x.fr3/").
    const QString name = QDir::toNativeSeparators(path);
    // The path is also isolated where it appears inside the error text, not only where the message
    // names it.
    const QString reason = QString(why).replace(name, isolatedLeftToRight(name));
    // m_reportPath stays empty until a template has loaded, so empty here means m_report is still
    // the built-in receipt.
    if (shownInstead.isEmpty())
        return tr("Template %1 could not be loaded: %2; showing the built-in receipt")
            .arg(isolatedLeftToRight(name), reason);
    return tr("Template %1 could not be loaded: %2; showing the template %3")
        .arg(isolatedLeftToRight(name), reason, isolatedLeftToRight(QDir::toNativeSeparators(shownInstead)));
}

// Builds the invoice for one order number from m_report with its head and item rows; errors from
// the tables reach the caller as Error.
report::PreparedDocument ProcessedOrdersWindow::prepareInvoice(const QString& orderId) const {
    const WorkingTables tables(m_dm);
    const InvoiceRows head = tables.invoiceHead(orderId);
    const InvoiceRows items = tables.invoiceItems(orderId);
    return report::prepareInvoice(m_report, {head.fields, head.rows}, {items.fields, items.rows});
}

void ProcessedOrdersWindow::viewInvoice() {
    // The default template is reloaded on each view, so a default chosen since the last view is
    // used.
    const QString path = m_defaultReport ? m_defaultReport() : QString();
    // A default chosen meanwhile takes effect; without one the template already loaded is used.
    if (!path.isEmpty()) {
        loadTemplate(path);
    } else {
        m_templateNotice.clear(); // the warning says what there is to say
        m_prompter.warning(tr("No report is set as default, Please select one to be the default"), this);
        // The template already loaded stays in use for this preview, whatever is chosen there.
        if (m_openTemplateWindow)
            m_openTemplateWindow();
    }
    // The list allows one selected row, so the first selected index is the highlighted order.
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        m_prompter.information(tr("Please select order first from order list to view it"), this);
        return;
    }
    try {
        // The preview is parented to this window and carries any notice that the last template
        // load failed.
        auto* preview = new PreviewWindow(prepareInvoice(m_model->cell(selected.first().row(), CellOrderNo)),
                                          m_prompter, this);
        preview->setNotice(m_templateNotice);
        preview->show();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void ProcessedOrdersWindow::openDesigner() {
    // The designer previews against the highlighted order, else the first one, else sample rows.
    auto prepare = [this](const report::Report& design) {
        const QModelIndexList selected = m_list->selectionModel()->selectedRows();
        // Example: with nothing highlighted and three rows the designer previews row 0; with no
        // rows it uses sample data.
        const int row = !selected.isEmpty() ? selected.first().row() : (m_model->rowCount() > 0 ? 0 : -1);
        if (row < 0)
            return prepareSampleInvoice(design);
        const WorkingTables tables(m_dm);
        const QString orderId = m_model->cell(row, CellOrderNo);
        const InvoiceRows head = tables.invoiceHead(orderId);
        const InvoiceRows items = tables.invoiceItems(orderId);
        return report::prepareInvoice(design, {head.fields, head.rows}, {items.fields, items.rows});
    };
    // The designer runs modally on the stack, and the m_designerOpened hook sees it before exec
    // starts.
    DesignerWindow designer(m_report, m_reportPath, invoiceDesignerContext(prepare), m_prompter, this);
    if (m_designerOpened)
        m_designerOpened(designer);
    designer.exec();
}

void ProcessedOrdersWindow::printAllInvoices() {
    const QList<int> rows = m_model->checkedRows();
    if (rows.isEmpty()) {
        m_prompter.information(
            tr("You did not choose any order, please select the orders you want to print and apply again"),
            this);
        return;
    }
    // Without a printer the invoices go into one PDF file, one after the other, when the user wants that.
    QString pdf;
    // The PDF choice comes before beginOperation, so cancelling returns without touching the gate
    // or the strip.
    if (!m_prompter.hasPrinter()) {
        pdf = m_prompter.pdfInsteadOfPrinter(this);
        if (pdf.isEmpty())
            return;
    }
    if (!beginOperation(tr("Printing the invoices")))
        return;
    const auto done = qScopeGuard([this] { endOperation(); });
    try {
        int printed = 0;
        report::PreparedDocument invoices;
        for (int row : rows) {
            setRunningText(tr("Printing invoice %1 of %2").arg(++printed).arg(rows.size()));
            const report::PreparedDocument doc = prepareInvoice(m_model->cell(row, CellOrderNo));
            // Three routes: collect pages into one document for the PDF, hand each invoice to the
            // m_invoicePrinter hook, or print each on a fresh high-resolution QPrinter.
            if (!pdf.isEmpty()) {
                report::appendPages(invoices, doc);
            } else if (m_invoicePrinter) {
                m_invoicePrinter(doc);
            } else {
                QPrinter printer(QPrinter::HighResolution);
                report::printWithPrinter(doc, printer);
            }
            QCoreApplication::processEvents();
        }
        if (!pdf.isEmpty())
            report::exportPdf(invoices, pdf);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void ProcessedOrdersWindow::showColumnDialog() {
    ColumnDialog dialog(
        m_dm, m_prompter,
        [this](int column, bool shown) {
            // Showing restores the column's design width and not the width it had; hiding passes
            // 0, which setColumnWidth turns into hidden.
            setColumnWidth(column, shown ? kOrderColumns[column].designWidth : 0);
        },
        this);
    dialog.exec();
}

QVector<int> ProcessedOrdersWindow::columnWidths() const {
    QVector<int> widths(kOrderColumnCount, 0);
    for (int i = 0; i < kOrderColumnCount; ++i)
        widths[i] = m_list->isColumnHidden(i) ? 0 : m_list->columnWidth(i);
    return widths;
}

void ProcessedOrdersWindow::setColumnWidth(int column, int width) {
    // Hiding leaves the view's stored width unchanged; only a positive width is applied.
    m_list->setColumnHidden(column, width <= 0);
    if (width > 0)
        m_list->setColumnWidth(column, width);
}

QString ProcessedOrdersWindow::countText() const {
    return m_count->text();
}
QString ProcessedOrdersWindow::totalText() const {
    return m_total->text();
}

void ProcessedOrdersWindow::exportList() {
    // The prompter picks the path and calls back into exportListTo with it.
    m_prompter.exportList([this](const QString& path) { exportListTo(path); }, this);
}

void ProcessedOrdersWindow::exportListTo(const QString& path) const {
    // Columns as the header shows them (moved columns in their new place), hidden ones left out.
    const QHeaderView* header = m_list->horizontalHeader();
    QList<int> columns;
    // Walking visual positions and mapping each to its logical column keeps the order the user
    // dragged columns into.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!m_list->isColumnHidden(logical))
            columns << logical;
    }
    // Amount columns and the order number are numbers in a spreadsheet.
    static const QSet<int> numeric{CellOrderNo, 4, 5, 6, 7, 8, 9, 10, CellTotal};
    report::ExportTable table;
    table.title = windowTitle();
    for (int c : columns)
        table.headers << m_model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QVariantList row;
        for (int c : columns) {
            const QString text = m_model->cell(r, c);
            // A numeric column whose text parseAmount cannot read is exported as text.
            const std::optional<double> number = numeric.contains(c) ? parseAmount(text) : std::nullopt;
            row << (number ? QVariant(*number) : QVariant(text));
        }
        table.rows << row;
    }
    report::exportTable(table, path);
}

void ProcessedOrdersWindow::discard() {
    // m_closing set first makes closeEvent skip the deferral, the width save and closed().
    m_closing = true;
    m_claim.reset();
    // Inside the frame the window sits in a sub-window, which goes with it.
    QWidget* frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    frame->close();
    // deleteLater in addition to close removes the frame even when it does not delete itself on
    // close.
    frame->deleteLater();
}

void ProcessedOrdersWindow::closeEvent(QCloseEvent* event) {
    // An operation of this window runs (its events are processed as it goes): the window closes as asked once
    // it has ended, as the frame does during a synchronisation.
    if (m_operating && !m_closing) {
        // The close is refused, and the message is shown only the first time it is asked for
        // during an operation.
        event->ignore();
        if (!m_closeWhenIdle) {
            m_closeWhenIdle = true;
            m_prompter.information(
                tr("Quillerby is still working with the shop or the database. It closes as "
                   "soon as that has finished."),
                this);
        }
        return;
    }
    // Only the first close that gets through saves widths and emits closed(). A failed save is
    // reported, and the window still closes.
    if (!m_closing) {
        m_closing = true;
        try {
            WorkingTables(m_dm).saveColumnWidths(columnWidths());
        } catch (const Error& e) {
            m_prompter.error(e.message(), this);
        }
        emit closed();
    }
    // The claim is released on every close that goes through, discard's included.
    m_claim.reset();
    QWidget::closeEvent(event);
}

} // namespace quillerby
